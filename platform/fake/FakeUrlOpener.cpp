/*
 * Logs each URL with the modal depth at that moment, then returns the scripted result, true by
 * default.
 */
#include "platform/fake/FakeUrlOpener.h"

#include "platform/ModalDepth.h"

namespace platform {

FakeUrlOpener::FakeUrlOpener() : m_previous(SetUrlOpener(this)) {}

FakeUrlOpener::~FakeUrlOpener()
{
    SetUrlOpener(m_previous);
}

bool FakeUrlOpener::Open(const std::string& url)
{
    m_calls.push_back({url, ModalDepth()});
    return m_result;
}

}  // namespace platform

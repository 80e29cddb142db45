/*
 * Holds an effect's host callback and counts, and ties its editor's lifetime to its own.
 */
#include "platform/AudioEffect.h"

#include "platform/AEffEditor.h"

namespace platform {

AudioEffect::AudioEffect(AudioHostCallback host, std::int32_t programCount, std::int32_t parameterCount)
    : m_host(host), m_programCount(programCount), m_parameterCount(parameterCount)
{
}

// The editor's virtual destructor makes this right for derived editors; null is harmless.
AudioEffect::~AudioEffect() { delete m_editor; }

void AudioEffect::SetEditor(AEffEditor* editor)
{
    m_editor = editor;
    m_hasEditor = editor != nullptr;
}

void AudioEffect::processReplacing(float**, float**, std::int32_t) {}

}  // namespace platform

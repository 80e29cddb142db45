/*
 * Stands in for real edit fields by sharing one State between the Field handed to the caller and
 * the host's own list. The caller's ownership of the Field decides whether it is open, while the
 * host keeps the State afterwards, so tests can still ask about closed fields. Typing and key
 * presses go to the newest State still open.
 */
#include "platform/fake/FakeEditFieldHost.h"

#include <utility>

namespace platform {

class FakeEditFieldHost::Field final : public EditField {
public:
    explicit Field(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~Field() override
    {
        // Only the flag and handler change here; the host's list still holds the State. Dropping
        // the handler also releases whatever it captured.
        m_state->open = false;
        m_state->onKey = nullptr;
    }

protected:
    std::string Utf8Text() const override { return m_state->text; }

private:
    std::shared_ptr<State> m_state;
};

FakeEditFieldHost::FakeEditFieldHost() : m_previous(SetEditFieldHost(this)) {}

FakeEditFieldHost::~FakeEditFieldHost()
{
    SetEditFieldHost(m_previous);
}

std::unique_ptr<EditField> FakeEditFieldHost::Create(const EditFieldRequest& request, EditKeyHandler onKey)
{
    m_requests.push_back(request);
    if (m_failing) {
        // The null entry keeps m_fields in step with m_requests, so one index serves both.
        m_fields.push_back(nullptr);
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->text = request.text;
    state->onKey = std::move(onKey);
    m_fields.push_back(state);
    return std::make_unique<Field>(state);
}

std::size_t FakeEditFieldHost::OpenCount() const
{
    std::size_t count = 0;
    for (const auto& field : m_fields) {
        count += field != nullptr && field->open ? 1 : 0;
    }
    return count;
}

bool FakeEditFieldHost::IsOpen(std::size_t request) const
{
    // An index never requested and a request that failed both read as not open.
    return request < m_fields.size() && m_fields[request] != nullptr && m_fields[request]->open;
}

std::shared_ptr<FakeEditFieldHost::State> FakeEditFieldHost::Newest() const
{
    // Searched from the back: with fields 0, 1 and 2 made and 2 closed, field 1 is found.
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
        if (*it != nullptr && (*it)->open) {
            return *it;
        }
    }
    return nullptr;
}

bool FakeEditFieldHost::SetText(const std::string& utf8)
{
    const std::shared_ptr<State> field = Newest();
    if (field == nullptr) {
        return false;
    }
    field->text = utf8;
    return true;
}

std::string FakeEditFieldHost::Text() const
{
    const std::shared_ptr<State> field = Newest();
    return field != nullptr ? field->text : std::string();
}

bool FakeEditFieldHost::SendKey(std::uint8_t character)
{
    const std::shared_ptr<State> field = Newest();
    if (field == nullptr || !field->onKey) {
        return false;
    }
    // The handler may close the field, and with it clear the stored handler.
    const EditKeyHandler handler = field->onKey;
    return handler(character);
}

}  // namespace platform

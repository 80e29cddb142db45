#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/EditFieldHost.h"

namespace platform {

// Headless edit fields: records every field opened and lets a test type into the newest open one
// and press its keys. Installs itself as the process's edit-field host for its lifetime.
class FakeEditFieldHost final : public EditFieldHost {
public:
    FakeEditFieldHost();
    ~FakeEditFieldHost() override;
    FakeEditFieldHost(const FakeEditFieldHost&) = delete;
    FakeEditFieldHost& operator=(const FakeEditFieldHost&) = delete;

    // Every field asked for, in order, open or closed.
    const std::vector<EditFieldRequest>& Requests() const { return m_requests; }
    std::size_t OpenCount() const;
    // Whether the field of that request is still open.
    bool IsOpen(std::size_t request) const;
    // Replaces the newest open field's text, as typed (UTF-8). False when no field is open.
    bool SetText(const std::string& utf8);
    // The newest open field's UTF-8 text; empty when none is open.
    std::string Text() const;
    // Presses a key in the newest open field: true when its handler took it. False when no field
    // is open or the field has no handler.
    bool SendKey(std::uint8_t character);
    // Fields asked for from now on cannot be made.
    void SetFailing(bool failing) { m_failing = failing; }

protected:
    std::unique_ptr<EditField> Create(const EditFieldRequest& request, EditKeyHandler onKey) override;

private:
    struct State {
        std::string text;
        EditKeyHandler onKey;
        bool open = true;
    };
    class Field;

    std::shared_ptr<State> Newest() const;

    EditFieldHost* m_previous;
    std::vector<EditFieldRequest> m_requests;
    std::vector<std::shared_ptr<State>> m_fields;  // by request; null for one that failed
    bool m_failing = false;
};

}  // namespace platform

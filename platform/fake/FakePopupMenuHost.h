#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/PopupMenuHost.h"

namespace platform {

// Headless pop-up menus: records every menu tree shown and answers from a script. Installs
// itself as the process's pop-up menu host for its lifetime.
class FakePopupMenuHost final : public PopupMenuHost {
public:
    struct Call {
        PopupMenuTree tree;
        PopupAnchor anchor;
        int modalDepth;  // while the menu was up
    };

    FakePopupMenuHost();
    ~FakePopupMenuHost() override;
    FakePopupMenuHost(const FakePopupMenuHost&) = delete;
    FakePopupMenuHost& operator=(const FakePopupMenuHost&) = delete;

    // Queues the answers of the next menus, in order; once they are used up every menu is
    // cancelled.
    void Choose(std::int32_t menuId, std::int32_t item) { m_script.push_back(PopupMenuChoice{menuId, item}); }
    void Cancel() { m_script.push_back(std::nullopt); }
    // Runs while a menu is up, as the user would be looking at it.
    void WhileOpen(std::function<void(const Call&)> action) { m_whileOpen = std::move(action); }

    const std::vector<Call>& Calls() const { return m_calls; }

protected:
    std::optional<PopupMenuChoice> Run(const PopupMenuTree& tree, const PopupAnchor& anchor) override;

private:
    PopupMenuHost* m_previous;
    std::deque<std::optional<PopupMenuChoice>> m_script;
    std::function<void(const Call&)> m_whileOpen;
    std::vector<Call> m_calls;
};

}  // namespace platform

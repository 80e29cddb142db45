/*
 * Makes, runs and ends an editor session. open() makes the drawing contexts and then the session:
 * model, page, preferences and tick timer, in that order. While it runs, HandleManagerMessage()
 * sorts value changes by id to the model, the preferences or the commands, and passes the tick to
 * the model. close() gives up only the window and the contexts, so a later open() finds the same
 * model and page. The destructor cuts the model's links to the editor and puts it on the retired
 * list.
 */
#include "editor/CCEditor.h"

#include <mutex>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CEditorHostWindow.h"
#include "editor/CPrefs.h"
#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "platform/AudioEffect.h"
#include "platform/WindowHost.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCTimerSet.h"

namespace {

// Never freed by the program: a pedal model outlives its editor until the process ends.
std::vector<KalmorProcess*>& RetiredModels()
{
    // The vector sits on the heap behind a static pointer, so it is not destroyed at process exit
    // and a late editor can still add its model.
    static auto* models = new std::vector<KalmorProcess*>;
    return *models;
}

}  // namespace

CCEditor::CCEditor(platform::AudioEffect* effect)
    : AEffEditor(effect), CCPageManager(CCRect{0, 0, kEditorWidth, kEditorHeight})
{
    m_width = kEditorWidth;
    m_height = kEditorHeight;
    if (effect != nullptr) {
        effect->SetEditor(this);
    }
    m_editorRect = {0, 0, m_width, m_height};
    m_backgroundImageId = kBackPageImage;
}

CCEditor::~CCEditor()
{
    StopFades();
    if (m_process != nullptr) {
        // The model stays; nothing of the editor may be reached through it any more.
        m_process->m_prefs = nullptr;
        m_process->m_page = nullptr;
        // The array holds pointers to controls, which go away with the page tree while the model
        // lives on.
        m_process->m_controls.fill(nullptr);
        m_process->m_controlsCached = false;
        m_process->m_offerFirmwareUpdate = nullptr;
        // This callback captured the editor's own pointer, so a model that outlives the editor
        // must not keep it.
        m_process->m_updateFirmware = nullptr;
    }
    delete m_prefs;
    m_prefs = nullptr;
    ReleaseWindow();
    if (m_process != nullptr) {
        m_process->m_pageManager = nullptr;
        RetiredModels().push_back(m_process);
    }
    // The page manager's destructor deletes the page tree; the page's objects leave the model's
    // listener table on the way.
}

void CCEditor::DeleteRetiredModels()
{
    // Only the destructor adds to this list, so models of live editors are not touched. Clearing
    // it afterwards keeps a second call from deleting them twice.
    for (KalmorProcess* model : RetiredModels()) {
        delete model;
    }
    RetiredModels().clear();
}

bool CCEditor::open(platform::WindowHost* window)
{
    // The mutex has to be recursive: CreateDrawContexts() locks it again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    AEffEditor::open(window);
    m_mouseTracking = false;
    CreateDrawContexts();
    // The flag keeps a second open() without a close() from adding the handler twice.
    if (window != nullptr && !m_handlerInstalled) {
        window->AddEventHandler(this);
        m_handlerInstalled = true;
    }
    for (CCDrawContext* context : {m_windowContext, m_offscreenContext}) {
        if (context != nullptr) {
            context->m_clipRect = m_editorRect;
        }
    }
    // Without an existing window there is no window context, hence no session, yet open() still
    // returns true.
    if (m_windowContext != nullptr && m_offscreenContext != nullptr) {
        CreateSession();
        // Must follow CreateSession(), which ends by turning drawing on.
        m_drawingEnabled = 0;
    }
    return true;
}

void CCEditor::CreateDrawContexts()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // This is a second pointer to the off-screen context, so it is cleared before that context is
    // deleted.
    m_offscreen = nullptr;
    delete m_offscreenContext;
    m_offscreenContext = nullptr;
    delete m_windowContext;
    m_windowContext = nullptr;
    platform::WindowHost* window = SystemWindow();
    if (window != nullptr && window->Exists()) {
        window->Resize(m_width, m_height);
        if (window->Exists()) {
            m_windowContext = new CCDrawContext(&window->Target(), m_editorRect);
        }
    }
    m_offscreenContext = new CCDrawContext(m_width, m_height);
    m_offscreen = m_offscreenContext;
}

// Each part is made only when its pointer is null, so a reopened editor keeps its model and page
// and merely reloads the preferences.
void CCEditor::CreateSession()
{
    if (m_process == nullptr) {
        m_process = new KalmorProcess;
        // The editor's own m_process hides the base class member of the same name; both must point
        // to the model.
        CCPageManager::m_process = m_process;
        m_process->m_pageManager = this;
        m_process->Attach();
        m_process->m_offerFirmwareUpdate = [process = m_process] { process->OfferFirmwareUpdate(); };
        m_process->m_updateFirmware = [this](const std::string& path) { UpdateFirmware(path); };
    }
    if (m_prefs == nullptr) {
        InitSession();
        PrepareSession();
    }
    if (m_page == nullptr) {
        // Comes before the page is built, so that it cannot drop entries made for the new page's
        // objects.
        m_process->ClearListeners();
        m_page = new CBackPage(kBackPageId, m_editorRect, m_backgroundImageId, this);
        AddChild(m_page);
        m_page->m_listener = this;
        m_process->m_page = m_page;
    }
    if (m_prefs != nullptr) {
        m_prefs->ReloadAll();
    } else {
        m_prefs = new CPrefs(settings::kPreferencesDomain, this);
        m_prefs->CreatePreferences();
        m_process->m_prefs = m_prefs;
    }
    // Connects only now that the model has its page and preferences pointers.
    m_process->Connect();
    m_drawingEnabled = 1;
    if (m_timers) {
        m_timers->StartRepeating(kTimerEditorTick, kEditorTickMs);
    }
}

bool CCEditor::HandleManagerMessage(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    if (msg->m_type == kMsgValueChanged) {
        const std::int32_t id = msg->m_id;
        // Ids 0 to 282 go to the model with the float value, while preferences and commands use
        // the integer one. Ids 291 to 318 go to OnCommand().
        if (id >= 0 && id <= kLastPedalTag) {
            if (m_process != nullptr) {
                m_process->ParameterChanged(id, msg->m_floatValue);
            }
        } else if (id == kPrefPotControl || id == kPrefTopmost) {
            if (m_prefs != nullptr) {
                m_prefs->SetValueById(id, msg->m_intValue, true);
            }
        } else if (id >= kFirstCommand && id <= kLastCommand) {
            OnCommand(msg);
        }
        // Every value change counts as handled, whatever became of it.
        return true;
    }
    if (msg->m_type == kMsgTimer && msg->m_id == kTimerEditorTick && m_process != nullptr) {
        m_process->Tick();
    }
    // The base class gets the tick as well, after the model; its result is dropped.
    CCPageManager::HandleManagerMessage(msg);
    return false;
}

void CCEditor::FlushRect(const CCRect& rect)
{
    if (m_windowContext == nullptr || m_offscreenContext == nullptr) {
        return;
    }
    // One corner serves as source and destination, since both contexts use page coordinates. A
    // rect from (10, 20) to (110, 70) copies 100 by 50 pixels at (10, 20).
    const CCPoint corner{rect.left, rect.top};
    m_windowContext->CopyFrom(m_offscreenContext, corner, corner, CCSize{rect.Width(), rect.Height()});
}

void CCEditor::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Needs SystemWindow() to remove the handler, so it runs before the base class closes.
    ReleaseWindow();
    AEffEditor::close();
}

// May run twice, from close() and then from the destructor: the flag and the null pointers leave
// the second call nothing to do.
void CCEditor::ReleaseWindow()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_offscreen = nullptr;
    if (m_handlerInstalled && SystemWindow() != nullptr) {
        SystemWindow()->RemoveEventHandler(this);
    }
    m_handlerInstalled = false;
    delete m_offscreenContext;
    m_offscreenContext = nullptr;
    delete m_windowContext;
    m_windowContext = nullptr;
}

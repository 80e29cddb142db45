/*
 * Answers text commands, one per line, that inspect and drive the running editor and the simulated
 * pedal. A timer polls the input without blocking, cuts it into lines and hands them to Answer,
 * whose result goes out as one line. A settle command may stay open over several polls and holds
 * back the commands behind it until it is answered. Commands that look into the page tree or its
 * pixels do so under the editor's recursive mutex. A pedal-set opens a watch on one control, which
 * OnEditorTick keeps up to date and drawn reports.
 */
#include "app/main/SimControlChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <mutex>

#include "app/CMacPanel.h"
#include "editor/CAudioEffect.h"
#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/ParameterAddress.h"
#include "platform/Clock.h"
#include "platform/FileReplacer.h"
#include "platform/PngEncoder.h"
#include "platform/WindowHost.h"
#include "platform/gtk/GtkWindowCapture.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/sim/SimulatedPedal.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCSimpleProgress.h"
#include "toolkit/CControl.h"

namespace {

// Also the step at which an open settle is looked at again, so it adds about this much to the time
// an answer takes.
constexpr std::uint32_t kPollMs = 10;
// Limits the bytes kept between polls, not the length of a line that arrives complete.
constexpr std::size_t kMaxLine = 4096;
// The page counts as settled once it stayed the same this long, looked at as often as a tick.
constexpr std::uint32_t kSettledMs = 200;
constexpr std::uint32_t kSettleCheckMs = 40;
// Counted from the settle command; a page that keeps changing, by an animation for instance, is
// answered with "unsettled" after this.
constexpr std::uint32_t kSettleTimeoutMs = 5000;

// Takes the next word off the front of rest: "act 12 1" gives "act" and leaves " 12 1". An empty
// result means that nothing but blanks was left. The words are views into the caller's line, which
// has to outlive them.
std::string_view Word(std::string_view& rest)
{
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    // With no further blank, end is npos and substr takes all that is left.
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

// The whole text has to be one decimal number that fits 32 bits: "-3" passes, while "", "+5",
// "12x" and "3000000000" give no value.
std::optional<std::int32_t> Number(std::string_view text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// Puts a blank before each number, so that the result can follow a word directly: {3, -1} gives "
// 3 -1".
std::string Join(std::initializer_list<std::int64_t> numbers)
{
    std::string text;
    for (std::int64_t n : numbers) {
        text += ' ';
        text += std::to_string(n);
    }
    return text;
}

// Where the pedal keeps what a tag shows: an addressed parameter's row and which of its values.
struct PedalSide {
    // Left at its default for the on/off switch, so onOff has to be tested before the slot is
    // used.
    sim::ParameterSlot slot;
    int layer = 0;       // 0: the value itself, 1 or 2: a layer copy
    int offset = 0;      // the control's value minus the pedal's
    bool onOff = false;  // the on/off switch of status bit 6
};

// Splits a tag into a parameter index and a layer, then looks the index up in the address table.
// Tags of layer copies lie above the addressed parameters, first those of layer 1, then those of
// layer 2. No value comes back for a tag that has no row.
std::optional<PedalSide> PedalSideOf(std::int32_t tag)
{
    if (tag == kPedalOnTag) {
        PedalSide side;
        side.onOff = true;
        return side;
    }
    std::int32_t index = tag;
    int layer = 0;
    if (tag > kLastLayeredParameter + kLayer1Offset && tag <= kLastLayerCopy) {
        index = tag - kLayer2Offset;
        layer = 2;
    } else if (tag > kLastAddressedParameter && tag <= kLastLayeredParameter + kLayer1Offset) {
        index = tag - kLayer1Offset;
        layer = 1;
    }
    // Tested after the layer offset is taken off, so a tag from a gap between the ranges is turned
    // away here too.
    if (index < kFirstAddressedParameter || index > kLastAddressedParameter) {
        return std::nullopt;
    }
    for (const ParameterAddress& row : kParameterAddressTable) {
        if (row.index == index) {
            PedalSide side;
            side.slot = {row.block, row.section, row.item, row.variant};
            side.layer = layer;
            // Layer values of the curve parameters are passed as the pedal gives them.
            side.offset = layer == 0 && HasCurveOffset(index) ? kCurveMenuOffset : 0;
            return side;
        }
    }
    return std::nullopt;
}

// What FindNth carries from object to object: skip is the number of matches still to pass over,
// and found stays null when there are too few.
struct Search {
    std::int32_t id;
    std::int32_t skip;
    CCPageObject* found;
};

// Visitor for ForEachDescendant that returns true for the match it records. With skip at 2, the
// first two objects with the id bring it down to 0 and the third is recorded.
bool FindNth(void* search, CCPageObject* object)
{
    auto* s = static_cast<Search*>(search);
    if (object->GetId() != s->id) {
        return false;
    }
    if (s->skip-- > 0) {
        return false;
    }
    s->found = object;
    return true;
}

struct Reach {
    bool shown = true;
    bool visible = true;
    bool enabled = true;
};

// What the user meets: the object and every container up to the root.
Reach ReachOf(const CCPageObject& object)
{
    Reach reach;
    // A flag that has gone false stays false, so an enabled button in a disabled container counts
    // as disabled.
    for (const CCPageObject* o = &object; o != nullptr; o = o->GetParent()) {
        reach.shown = reach.shown && o->m_shown != 0;
        reach.visible = reach.visible && o->m_visible != 0;
        reach.enabled = reach.enabled && o->m_enabled != 0;
    }
    return reach;
}

// The rectangle is not clipped here; the callers intersect it with the page before they use it as
// a range of pixels.
platform::PixelRect PixelRectOf(const CCPageObject& object)
{
    return {object.m_rect.left, object.m_rect.top, object.m_rect.right, object.m_rect.bottom};
}

// An object counts as inside itself. A null container gives false, because the walk ends before it
// would compare null.
bool IsInside(const CCPageObject& object, const CCPageObject* container)
{
    for (const CCPageObject* o = &object; o != nullptr; o = o->GetParent()) {
        if (o == container) {
            return true;
        }
    }
    return false;
}

}  // namespace

SimControlChannel::SimControlChannel(sim::SimulatedPedal& pedal, CMacPanel& panel, platform::GtkWindowHost& window,
                                     platform::PngEncoder& png, int inputFd, int outputFd)
    : m_pedal(pedal), m_panel(panel), m_window(window), m_png(png), m_input(inputFd), m_output(outputFd)
{
    // Poll reads until nothing is left, which on a blocking descriptor would stall the whole event
    // loop. The flags already set are kept.
    fcntl(m_input, F_SETFL, fcntl(m_input, F_GETFL) | O_NONBLOCK);
    m_timer = platform::GetEventLoopTimers().Install(kPollMs, kPollMs, &SimControlChannel::OnTimer, this);
}

// The timer holds a bare pointer to this object, so it has to be gone before the object is.
SimControlChannel::~SimControlChannel()
{
    if (m_timer != platform::kNoTimer) {
        platform::GetEventLoopTimers().Remove(m_timer);
    }
}

void SimControlChannel::OnTimer(platform::TimerHandle, void* self)
{
    static_cast<SimControlChannel*>(self)->Poll();
}

// Looked up anew for each use, and null as long as the panel has no effect or the effect no
// editor; the callers have to test it.
CCEditor* SimControlChannel::Editor() const
{
    return m_panel.m_effect != nullptr ? m_panel.m_effect->m_editor : nullptr;
}

// A write may take fewer bytes than it was given, so the loop goes on from where the last one
// stopped. An error ends the attempt and the rest of the line is dropped.
void SimControlChannel::Send(const std::string& answer)
{
    const std::string line = answer + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(m_output, line.data() + done, line.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// An open settle comes first, and while it has no answer nothing is read, so the commands behind
// it meet the settled page. After that the waiting input is gathered in m_pending, where an
// incomplete line stays for a later poll.
void SimControlChannel::Poll()
{
    if (m_settle) {
        const std::optional<std::string> answer = CheckSettled();
        if (!answer) {
            return;
        }
        m_settle.reset();
        Send(*answer);
    }
    char buffer[512];
    for (;;) {
        const ssize_t n = read(m_input, buffer, sizeof buffer);
        // Covers both no input at the moment and the end of the input; the next poll simply tries
        // again.
        if (n <= 0) {
            break;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t end;
    // Stops as soon as a line has opened a settle that is not answered yet. The lines behind it
    // wait in m_pending.
    while (!m_settle && (end = m_pending.find('\n')) != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        // Lets lines that end in a carriage return and a line feed work as well.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (const std::optional<std::string> answer = Answer(line)) {
            Send(*answer);
        }
    }
    if (m_pending.size() > kMaxLine) {
        m_pending.clear();
        Send("error line too long");
    }
}

// Picks the command by its name and its exact number of arguments; a known name with a wrong
// number ends at the unknown-command answer. No value comes back just for a settle that is still
// open, and m_settle is then set for Poll to finish.
std::optional<std::string> SimControlChannel::Answer(const std::string& line)
{
    std::vector<std::string_view> words;
    std::string_view rest = line;
    for (std::string_view word = Word(rest); !word.empty(); word = Word(rest)) {
        words.push_back(word);
    }
    if (words.empty()) {
        return "error empty line";
    }
    const std::string_view command = words.front();
    const std::size_t arguments = words.size() - 1;
    // Gives an empty view past the last argument, which is how Lock learns that it is only asked
    // for the state.
    auto argument = [&](std::size_t n) { return n < arguments ? words[n + 1] : std::string_view{}; };

    if (command == "connected" && arguments == 0) {
        const CCEditor* editor = Editor();
        const bool connected = editor != nullptr && editor->m_process != nullptr && editor->m_process->m_connected;
        return std::string("connected ") + (connected ? "1" : "0");
    }
    if (command == "control" && arguments == 1) {
        return Control(argument(0));
    }
    if (command == "pedal" && arguments == 1) {
        return PedalValue(argument(0));
    }
    if (command == "pedal-set" && arguments == 2) {
        return PedalSet(argument(0), argument(1));
    }
    if (command == "drawn" && arguments == 0) {
        return Drawn();
    }
    if (command == "act" && arguments == 2) {
        return Act(argument(0), argument(1));
    }
    if (command == "lock" && arguments <= 1) {
        return Lock(argument(0));
    }
    if (command == "progress" && arguments == 1) {
        return Progress(argument(0));
    }
    if (command == "screen" && arguments == 1) {
        return Screen(argument(0));
    }
    if (command == "position" && arguments == 0) {
        return Position();
    }
    if (command == "settle" && arguments == 0) {
        const std::uint32_t now = platform::GetClock().NowMs();
        // All three times begin at now, so "settled" can come 200 ms later at the earliest.
        m_settle = Settle{now, now, now, PageHash()};
        std::optional<std::string> answer = CheckSettled();
        if (answer) {
            m_settle.reset();
        }
        return answer;
    }
    if (command == "snapshot" && arguments > 0) {
        // The path is the rest of the line, blanks and all.
        const std::size_t start = static_cast<std::size_t>(words[1].data() - line.data());
        // In "snapshot  a b.png", with two blanks after the command, the second word begins at
        // index 10, so the path is "a b.png".
        return Snapshot(line.substr(start));
    }
    return "error unknown command: " + line;
}

// A tag is an id, or an id and a count from 0: "12" is the first object with id 12 and "12#2" the
// third. Malformed text gives null just like an object that is not there. The callers hold the
// editor's mutex for as long as they use the result.
CCPageObject* SimControlChannel::Find(std::string_view tag) const
{
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return nullptr;
    }
    const std::size_t hash = tag.find('#');
    const std::optional<std::int32_t> id = Number(tag.substr(0, hash));
    const std::optional<std::int32_t> nth = hash == std::string_view::npos ? 0 : Number(tag.substr(hash + 1));
    if (!id || !nth || *nth < 0) {
        return nullptr;
    }
    // From the page manager down, so that the dialogs it shows are searched too.
    Search search{*id, *nth, nullptr};
    editor->ForEachDescendant(&FindNth, &search);
    return search.found;
}

// Null without an editor or an offscreen context. The bitmap belongs to the editor's drawing, so
// its pixels are read under the editor's mutex.
const CCBitmap* SimControlChannel::OffscreenPage() const
{
    const CCEditor* editor = Editor();
    return editor != nullptr && editor->m_offscreenContext != nullptr ? editor->m_offscreenContext->GetOffscreenBitmap()
                                                                      : nullptr;
}

// Copies the part of the object's rectangle that lies on the page, row by row, one word per pixel.
// The result is empty when there is no page or the object lies wholly outside it. The callers hold
// the editor's mutex.
std::vector<std::uint32_t> SimControlChannel::PagePixels(const CCPageObject& object) const
{
    std::vector<std::uint32_t> pixels;
    const CCBitmap* page = OffscreenPage();
    if (page == nullptr || page->Pixels() == nullptr) {
        return pixels;
    }
    const platform::PixelRect rect = PixelRectOf(object).Intersection({0, 0, page->Width(), page->Height()});
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* row = page->Pixels() + y * page->RowBytes();
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = row + x * 4;
            // The bytes 10 20 30 FF (hex) become 0x102030; the fourth byte is left out, so a
            // change in it alone does not count as a difference.
            pixels.push_back(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
        }
    }
    return pixels;
}

// Reduces the page to one number, so that CheckSettled can notice a change without keeping a copy.
// It takes the mutex itself, as its callers do not hold it, and gives 0 when there is no page.
std::uint64_t SimControlChannel::PageHash() const
{
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
    const CCBitmap* page = OffscreenPage();
    if (page == nullptr || page->Pixels() == nullptr) {
        return 0;
    }
    // FNV-1a over the colour bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::int32_t y = 0; y < page->Height(); ++y) {
        const std::uint8_t* row = page->Pixels() + y * page->RowBytes();
        // Runs over the visible width and not over RowBytes, so padding at the end of a row does
        // not enter the hash.
        for (std::int32_t i = 0; i < page->Width() * 4; ++i) {
            if (i % 4 != 3) {
                hash = (hash ^ row[i]) * 1099511628211ull;
            }
        }
    }
    return hash;
}

// Needs m_settle to be set. Poll comes here more often than the page is hashed: the hash is taken
// again only once 40 ms have passed, and a different one restarts the quiet time.
std::optional<std::string> SimControlChannel::CheckSettled()
{
    Settle& settle = *m_settle;
    const std::uint32_t now = platform::GetClock().NowMs();
    // The unsigned difference stays right when the millisecond count wraps: from 0xFFFFFFFB to 5
    // it gives 10.
    if (now - settle.lastCheckMs >= kSettleCheckMs) {
        settle.lastCheckMs = now;
        const std::uint64_t hash = PageHash();
        if (hash != settle.hash) {
            settle.hash = hash;
            settle.stableSinceMs = now;
        }
    }
    // Tested before the timeout, so a page that has just become quiet long enough still counts as
    // settled. The time reported includes the quiet 200 ms: a last change noticed 120 ms after the
    // start gives 320 or a little more.
    if (now - settle.stableSinceMs >= kSettledMs) {
        return "settled " + std::to_string(now - settle.startMs);
    }
    if (now - settle.startMs >= kSettleTimeoutMs) {
        return std::string("unsettled");
    }
    return std::nullopt;
}

// Counts the tick even when nothing is watched, then compares the watched object's pixels with
// those last seen. Without an editor or the object, the watch stays as it is until a later tick.
void SimControlChannel::OnEditorTick()
{
    ++m_ticks;
    if (!m_watch) {
        return;
    }
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
    const CCPageObject* object = Find(std::to_string(m_watch->tag));
    if (object == nullptr) {
        return;
    }
    std::vector<std::uint32_t> pixels = PagePixels(*object);
    if (pixels != m_watch->pixels) {
        // Ticks are numbered from the pedal-set: with startTick 100, a change seen at tick 103 is
        // number 3. The count has already gone up by now, so the first tick after the command is 1
        // and 0 can stand for no change yet.
        const std::uint32_t tick = m_ticks - m_watch->startTick;
        if (m_watch->firstTick == 0) {
            m_watch->firstTick = tick;
        }
        m_watch->lastTick = tick;
        // The next tick compares with this picture and not with the first one, so lastTick moves
        // on with each further change.
        m_watch->pixels = std::move(pixels);
    }
}

// The numbers are left, top, right, bottom, value, shown, visible and enabled. An object that is
// not a control gives 0 as its value, and the last three are 1 or 0 with its containers taken into
// account.
std::string SimControlChannel::Control(std::string_view tag)
{
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return "error no editor";
    }
    std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
    const CCPageObject* object = Find(tag);
    if (object == nullptr) {
        return "none " + std::string(tag);
    }
    const auto* control = dynamic_cast<const CControl*>(object);
    const Reach reach = ReachOf(*object);
    const CCRect& r = object->GetRect();
    return "control " + std::string(tag) +
           Join({r.left, r.top, r.right, r.bottom, control != nullptr ? control->GetValue() : 0, reach.shown,
                 reach.visible, reach.enabled});
}

// Reads the simulated pedal and not the editor, so the two can be compared. The switch has no slot
// and skips the slot test.
std::string SimControlChannel::PedalValue(std::string_view tag)
{
    const std::optional<std::int32_t> id = Number(tag);
    const std::optional<PedalSide> side = id ? PedalSideOf(*id) : std::nullopt;
    if (!side || (!side->onOff && !m_pedal.HasParameter(side->slot))) {
        return "error the pedal keeps no value for " + std::string(tag);
    }
    std::int32_t value = 0;
    if (side->onOff) {
        value = m_pedal.IsOn() ? 1 : 0;
    } else {
        const sim::ParameterState& state = m_pedal.Parameter(side->slot);
        // Gives the value on the control's scale: with an offset of 1, a pedal value of 3 is
        // answered as 4. The offset is 0 for layer copies.
        value = (side->layer == 1 ? state.layer1 : side->layer == 2 ? state.layer2 : state.value) + side->offset;
    }
    return "pedal " + std::string(tag) + " " + std::to_string(value);
}

// Changes the value on the pedal's side, as a hand on the pedal would, and opens a watch that
// replaces the previous one. Nothing is changed unless the tag and the value are both valid.
std::string SimControlChannel::PedalSet(std::string_view tag, std::string_view text)
{
    const std::optional<std::int32_t> id = Number(tag);
    const std::optional<std::int32_t> value = Number(text);
    const std::optional<PedalSide> side = id ? PedalSideOf(*id) : std::nullopt;
    if (!value || !side || (!side->onOff && !m_pedal.HasParameter(side->slot))) {
        return "error the pedal keeps no value for " + std::string(tag);
    }
    // The watch starts from what the page shows now.
    Watch watch;
    watch.tag = *id;
    watch.startTick = m_ticks;
    // Without an editor or an object the picture stays empty, and the first tick that finds pixels
    // counts as a change.
    if (CCEditor* editor = Editor()) {
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        if (const CCPageObject* object = Find(tag)) {
            watch.pixels = PagePixels(*object);
        }
    }
    // Set before the pedal is turned, so that the picture to compare with is from before the
    // change.
    m_watch = std::move(watch);
    if (side->onOff) {
        m_pedal.SetOn(*value != 0);
    } else if (side->layer != 0) {
        m_pedal.TurnLayer(side->slot, side->layer, *value);
    } else {
        // The reverse of the sum in PedalValue: with an offset of 1, the control's 4 turns the
        // knob to 3.
        m_pedal.TurnKnob(side->slot, *value - side->offset);
    }
    return "pedal-set " + std::string(tag) + " " + std::to_string(*value);
}

// Reports the tag, the first and last tick with a change, and the control's present value. A first
// tick of 0 means that no change was seen. The watch goes on, so the question can be repeated
// until the last tick stops moving.
std::string SimControlChannel::Drawn()
{
    if (!m_watch) {
        return "error no pedal-set yet";
    }
    std::int32_t value = 0;
    if (CCEditor* editor = Editor()) {
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        if (const auto* control = dynamic_cast<const CControl*>(Find(std::to_string(m_watch->tag)))) {
            value = control->GetValue();
        }
    }
    return "drawn" + Join({m_watch->tag, m_watch->firstTick, m_watch->lastTick, value});
}

// Sets a control as a user would, and refuses where a user could not reach it. The reasons are
// tested in the order hidden, disabled, modal, and the first that applies is answered.
std::string SimControlChannel::Act(std::string_view tag, std::string_view text)
{
    CCEditor* editor = Editor();
    const std::optional<std::int32_t> value = Number(text);
    if (editor == nullptr || !value) {
        return "error act needs a tag and a value";
    }
    std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
    auto* control = dynamic_cast<CControl*>(Find(tag));
    if (control == nullptr) {
        return "none " + std::string(tag);
    }
    const Reach reach = ReachOf(*control);
    if (!reach.shown || !reach.visible) {
        return "refused " + std::string(tag) + " hidden";
    }
    if (!reach.enabled) {
        return "refused " + std::string(tag) + " disabled";
    }
    // While a modal panel is up, only the controls within it can be used.
    if (editor->m_modalPanel != nullptr && !IsInside(*control, editor->m_modalPanel)) {
        return "refused " + std::string(tag) + " modal";
    }
    // The refusals all return before this point, so each BeginUpdate meets its EndUpdate.
    editor->BeginUpdate();
    control->SetValue(*value, true, true, false);
    // A click on a pulse button reports 1 and goes back to 0 quietly.
    if (const auto* button = dynamic_cast<const CCOnOffButton*>(control);
        button != nullptr && (button->m_mode == kButtonPulse || button->m_mode == kButtonPulseHover)) {
        control->SetValue(0, false, true, false);
    }
    editor->EndUpdate();
    // The value is read back from the control after the update, so for a pulse button it is the
    // one left by the reset.
    return "act " + std::string(tag) + " " + std::to_string(control->GetValue());
}

// Without an argument it only reports the state. Anything but 0 or 1 is turned down before the
// pedal is touched, and the answer is read back from the pedal.
std::string SimControlChannel::Lock(std::string_view text)
{
    if (!text.empty()) {
        const std::optional<std::int32_t> value = Number(text);
        if (!value || (*value != 0 && *value != 1)) {
            return "error lock takes 0 or 1";
        }
        m_pedal.SetLocked(*value == 1);
    }
    return std::string("lock ") + (m_pedal.IsLocked() ? "1" : "0");
}

// Shows the editor's progress dialog at a given percentage, or closes it with "off". A dialog that
// is already up is used again, so a series of values moves one bar.
std::string SimControlChannel::Progress(std::string_view text)
{
    CCEditor* editor = Editor();
    if (editor == nullptr || editor->m_page == nullptr) {
        return "error no page";
    }
    std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
    // A progress dialog is recognised by the bar it holds; no panel, or a panel without the bar,
    // gives null.
    auto barOf = [](CCModalPanel* panel) {
        return panel != nullptr ? dynamic_cast<CCSimpleProgress*>(panel->FindById(kProgressBarTag, true)) : nullptr;
    };
    if (text == "off") {
        // Another modal dialog has no such bar and is left open, though the answer is the same.
        if (barOf(editor->m_modalPanel) != nullptr) {
            editor->ShowModal(nullptr);
        }
        return "progress off";
    }
    const std::optional<std::int32_t> value = Number(text);
    if (!value || *value < 0 || *value > 100) {
        return "error progress takes 0 to 100 or off";
    }
    CCSimpleProgress* bar = barOf(editor->m_modalPanel);
    if (bar == nullptr) {
        CCModalPanel* panel = editor->m_page->CreateProgressDialog();
        if (panel == nullptr) {
            return "error no progress dialog";
        }
        editor->ShowModal(panel);
        // Looked up again through the editor, so the bar that is set belongs to the panel that is
        // really up.
        bar = barOf(editor->m_modalPanel);
    }
    if (bar == nullptr) {
        return "error no progress dialog";
    }
    bar->SetValue(*value, false, true, false);
    return "progress " + std::to_string(bar->GetValue());
}

// Compares what the window shows with the offscreen page and answers the number of equal pixels
// and the total: "screen 12 1980 2000" leaves 20 that differ.
std::string SimControlChannel::Screen(std::string_view tag)
{
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return "error no editor";
    }
    std::vector<std::uint32_t> page;
    platform::PixelRect rect;
    {
        // The lock ends with this block; the capture after it needs just the copied pixels and the
        // rectangle.
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        const CCPageObject* object = Find(tag);
        if (object == nullptr) {
            return "none " + std::string(tag);
        }
        page = PagePixels(*object);
        rect = PixelRectOf(*object).Intersection({0, 0, editor->m_width, editor->m_height});
    }
    const std::vector<std::uint32_t> shown = platform::CaptureContent(m_window, rect);
    std::int64_t same = 0;
    // Pixels are paired by index, which means something only when both sides cover the same area;
    // otherwise the count stays 0.
    if (shown.size() == page.size()) {
        for (std::size_t i = 0; i < page.size(); ++i) {
            same += shown[i] == page[i] ? 1 : 0;
        }
    }
    return "screen " + std::string(tag) + Join({same, static_cast<std::int64_t>(page.size())});
}

std::string SimControlChannel::Position()
{
    const platform::PixelRect content = m_window.ContentRect();
    return "position" + Join({content.left, content.top});
}

// Writes the offscreen page, not the window's content, as a PNG file.
std::string SimControlChannel::Snapshot(const std::string& path)
{
    CCEditor* editor = Editor();
    if (editor == nullptr) {
        return "error no editor";
    }
    std::vector<std::uint8_t> png;
    {
        // Held while the pixels are encoded, so that the page cannot be drawn on meanwhile. The
        // file is written after the lock is gone, from the encoded bytes alone.
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        const CCBitmap* page = OffscreenPage();
        if (page == nullptr ||
            !m_png.Encode({page->Pixels(), page->Width(), page->Height(), static_cast<std::size_t>(page->RowBytes())},
                          png)) {
            return "error the page could not be encoded";
        }
    }
    if (!platform::GetFileReplacer().Replace(path, png)) {
        return "error cannot write " + path;
    }
    return "snapshot " + path;
}

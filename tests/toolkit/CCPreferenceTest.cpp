/*
 * Runs managers of integer preferences against an in-memory store and checks what they load,
 * write, report and announce. A TestManager adds two preferences, each of which is loaded from the
 * store or, when missing there, written with its default; its log then shows which changes it
 * heard of. Managers are tied together by the global list that exists between ToolkitInit and
 * ToolkitShutdown, so a change in one reaches the others. A fake backend takes effect by being
 * constructed, and one made inside a test takes over from the fixture's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/FakePreferences.h"
#include "toolkit/CCPreference.h"
#include "toolkit/CCPreferenceManager.h"
#include "toolkit/Toolkit.h"

namespace {

constexpr const char* kDomain = "com.Brevan.Kalmor";
constexpr std::uint16_t kTopmost = 287;
constexpr std::uint16_t kPotControl = 288;

// A stored value is its decimal text as bytes with a closing zero: Bytes("0") gives {0x30, 0x00}.
// Without the terminator the entry ends right after its last character.
std::vector<std::uint8_t> Bytes(const std::string& text, bool terminator = true)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (terminator) {
        bytes.push_back(0);
    }
    return bytes;
}

// A manager like the editor's: two integer preferences, and a log of what it was told.
class TestManager : public CCPreferenceManager {
public:
    struct Told {
        std::uint16_t id;
        std::int32_t ownValue;  // this manager's value when it was told
        bool fromOwn;           // the changed preference is this manager's own
    };

    explicit TestManager(const char* domain = kDomain, std::int32_t topmostDefault = 1)
        : CCPreferenceManager(domain), m_topmostDefault(topmostDefault)
    {
    }
    // The order fixes the indexes in m_results: 0 is "Topmost", 1 is "Pot Control". Each result is
    // that of the load, or of the first write of the default, made while Add runs.
    void CreatePreferences() override
    {
        m_results.push_back(Add(new CCIntPreference(kTopmost, "Topmost", this, m_topmostDefault)));
        m_results.push_back(Add(new CCIntPreference(kPotControl, "Pot Control", this, 0)));
    }
    // The preference handed in may belong to another manager that has the same id. This manager's
    // own one is therefore looked up by id, and comparing the two pointers tells whose change it
    // was. The -999 marks a manager without that id.
    void OnPreferenceChanged(CCPreference* preference) override
    {
        CCPreference* own = FindById(preference->m_prefId);
        m_told.push_back({preference->m_prefId, own ? own->GetInt() : -999, own == preference});
    }
    // The id must have been added before: the result of FindById is used without a null check.
    std::int32_t Value(std::uint16_t id) const { return FindById(id)->GetInt(); }
    std::size_t ToldAbout(std::uint16_t id) const
    {
        std::size_t n = 0;
        for (const Told& t : m_told) {
            n += t.id == id ? 1 : 0;
        }
        return n;
    }

    std::vector<Told> m_told;
    std::vector<bool> m_results;

private:
    std::int32_t m_topmostDefault;
};

// Managers local to a test body are destroyed before TearDown runs, so they leave the manager list
// while it still exists. The backend is a member and outlives both.
class PreferenceTest : public ::testing::Test {
protected:
    void SetUp() override { ToolkitInit(); }
    void TearDown() override { ToolkitShutdown(); }

    platform::FakePreferenceStore& Store() { return m_backend.Domain(kDomain); }

    platform::FakePreferenceBackend m_backend;
};

TEST_F(PreferenceTest, TheFirstRunWritesEachDefaultOnceAndTellsOnlyItsOwnManager)
{
    TestManager first;
    first.CreatePreferences();
    EXPECT_EQ(first.m_results, (std::vector<bool>{true, true}));
    EXPECT_EQ(Store().Value("Topmost"), (std::vector<std::uint8_t>{0x31, 0x00}));
    EXPECT_EQ(Store().Value("Pot Control"), (std::vector<std::uint8_t>{0x30, 0x00}));
    EXPECT_EQ(Store().Writes(), 2u);
    EXPECT_EQ(first.ToldAbout(kTopmost), 1u);

    // A second manager of the domain finds the values stored: nothing more is written, and the
    // stored value is announced to every manager holding the id.
    TestManager second(kDomain, 7);
    // The second manager's own default, 7, loses against the stored 1. Its load also raises the
    // first manager's count for the id from 1 to 2.
    second.CreatePreferences();
    EXPECT_EQ(Store().Writes(), 2u);
    EXPECT_EQ(second.Value(kTopmost), 1);
    EXPECT_EQ(first.ToldAbout(kTopmost), 2u);
    EXPECT_EQ(second.ToldAbout(kTopmost), 1u);
    EXPECT_EQ(m_backend.Domains(), std::vector<std::string>{kDomain});
}

TEST_F(PreferenceTest, StoredEntriesAreReadAsTheyStandAndNeverWrittenBack)
{
    struct Case {
        std::vector<std::uint8_t> stored;
        std::int32_t value;
    };
    // Reading skips leading spaces, takes a sign and digits, stops at the first other byte and
    // clamps to the int32 range: "  42 px" gives 42, 99999999999 gives 2147483647, and {'3', 0,
    // '9'} ends at the zero byte with 3. The lowest value is spelled -2147483647 - 1 because
    // 2147483648 by itself does not fit an int.
    const Case cases[] = {
        {Bytes("0"), 0},
        {Bytes("-12", false), -12},  // no terminator
        {Bytes("  42 px"), 42},
        {Bytes("+7"), 7},
        {Bytes("abc"), 0},
        {Bytes(""), 0},
        {{}, 0},
        {Bytes("99999999999"), 2147483647},
        {Bytes("-2147483648"), -2147483647 - 1},
        {Bytes("-99999999999"), -2147483647 - 1},
        {Bytes(std::string(63, '0') + "5"), 0},  // cut to 63 bytes: the 5 is not read
        {Bytes(std::string(62, '0') + "5"), 5},
        {{'3', 0, '9'}, 3},
    };
    for (const Case& c : cases) {
        platform::FakePreferenceBackend backend;
        backend.Domain(kDomain).Put("Topmost", c.stored);
        TestManager other;
        // This manager holds "Topmost" alone, so the other manager's "Pot Control" cannot add to
        // its log. The log is cleared because its own load has already been announced to it.
        other.Add(new CCIntPreference(kTopmost, "Topmost", &other, 1));
        other.m_told.clear();
        TestManager manager;
        manager.CreatePreferences();
        EXPECT_TRUE(manager.m_results[0]);
        EXPECT_EQ(manager.Value(kTopmost), c.value) << c.stored.size();
        EXPECT_EQ(other.Value(kTopmost), c.value) << "copied into every manager holding the id";
        EXPECT_EQ(other.ToldAbout(kTopmost), 1u);
        EXPECT_EQ(manager.ToldAbout(kTopmost), 1u);
        EXPECT_EQ(backend.Domain(kDomain).Value("Topmost"), c.stored);
        // The calls are searched by key, since a count of writes would include the default written
        // for the missing "Pot Control".
        for (const platform::FakePreferenceStore::Call& call : backend.Domain(kDomain).Calls()) {
            EXPECT_FALSE(call.write && call.key == "Topmost");
        }
    }
}

TEST_F(PreferenceTest, AnUnreadableEntryIsLeftAloneAndKeepsTheDefaultInMemory)
{
    Store().PutUnreadable("Topmost");
    TestManager manager;
    manager.CreatePreferences();
    EXPECT_EQ(manager.m_results, (std::vector<bool>{false, true}));
    EXPECT_EQ(manager.Value(kTopmost), 1);
    EXPECT_EQ(manager.ToldAbout(kTopmost), 0u);
    EXPECT_FALSE(Store().Has("Topmost"));
    EXPECT_EQ(Store().Writes(), 1u);  // only the missing "Pot Control"

    // A value the user sets on purpose replaces it.
    EXPECT_TRUE(manager.SetValueById(kTopmost, 0, true));
    EXPECT_EQ(Store().Value("Topmost"), Bytes("0"));
}

TEST_F(PreferenceTest, ASetValueReachesEveryManagerOnceAndIsSaved)
{
    TestManager first;
    first.CreatePreferences();
    TestManager second;
    second.CreatePreferences();
    first.m_told.clear();
    second.m_told.clear();
    const std::size_t writes = Store().Writes();

    // Both managers are told with the first one's preference object, which is why fromOwn is false
    // for the second.
    EXPECT_TRUE(first.SetValueById(kPotControl, 2, true));
    EXPECT_EQ(first.Value(kPotControl), 2);
    EXPECT_EQ(second.Value(kPotControl), 2);
    ASSERT_EQ(first.m_told.size(), 1u);
    ASSERT_EQ(second.m_told.size(), 1u);
    EXPECT_TRUE(first.m_told[0].fromOwn);
    EXPECT_FALSE(second.m_told[0].fromOwn);
    EXPECT_EQ(second.m_told[0].ownValue, 2) << "the value is copied before the manager is told";
    EXPECT_EQ(Store().Writes(), writes + 1);
    EXPECT_EQ(Store().Value("Pot Control"), Bytes("2"));

    // Without the save flag nothing is written, but the managers still hear of it.
    EXPECT_TRUE(second.SetValueById(kPotControl, -5, false));
    EXPECT_EQ(first.Value(kPotControl), -5);
    EXPECT_EQ(Store().Writes(), writes + 1);

    // Ids no preference has, 16-bit look-alikes included, change nothing.
    for (std::int32_t id : {0, 289, kPotControl + 0x10000, -1}) {
        EXPECT_FALSE(first.SetValueById(id, 9, true)) << id;
    }
    EXPECT_EQ(first.Value(kPotControl), -5);
    EXPECT_EQ(Store().Writes(), writes + 1);
}

TEST_F(PreferenceTest, AFailingWriteIsReportedAndTheValueStaysSetInMemory)
{
    TestManager manager;
    manager.CreatePreferences();
    manager.m_told.clear();
    Store().FailWrites(true);
    // False speaks for the write alone: the new value is in memory and announced, while the store
    // still holds the default's "1".
    EXPECT_FALSE(manager.SetValueById(kTopmost, 0, true));
    EXPECT_EQ(manager.Value(kTopmost), 0);
    EXPECT_EQ(manager.ToldAbout(kTopmost), 1u);
    EXPECT_EQ(Store().Value("Topmost"), Bytes("1"));

    // On a first run the failed write of a default is the load's result.
    platform::FakePreferenceBackend failing;
    failing.Domain(kDomain).FailWrites(true);
    TestManager fresh;
    fresh.CreatePreferences();
    EXPECT_EQ(fresh.m_results, (std::vector<bool>{false, false}));
    EXPECT_EQ(fresh.Value(kTopmost), 1);
}

TEST_F(PreferenceTest, ReloadAllTakesWhatIsStoredNowAndTellsTheOwnManager)
{
    TestManager manager;
    manager.CreatePreferences();
    Store().Put("Topmost", Bytes("0"));
    Store().Put("Pot Control", Bytes("3"));
    manager.m_told.clear();
    manager.ReloadAll();
    EXPECT_EQ(manager.Value(kTopmost), 0);
    EXPECT_EQ(manager.Value(kPotControl), 3);
    EXPECT_EQ(manager.ToldAbout(kTopmost), 2u);  // announced by the load, then synced
}

TEST_F(PreferenceTest, ManagersLeaveTheListWhenDeletedAndAreToldNothingAfterwards)
{
    auto first = std::make_unique<TestManager>();
    first->CreatePreferences();
    TestManager second;
    second.CreatePreferences();
    ASSERT_EQ(g_preferenceManagers->size(), 2u);
    first.reset();
    EXPECT_EQ(g_preferenceManagers->size(), 1u);
    EXPECT_EQ(g_preferenceManagers->front(), &second);
    EXPECT_TRUE(second.SetValueById(kTopmost, 0, true));
}

TEST_F(PreferenceTest, AManagerThatLeavesWhileBeingToldIsNotToldAgain)
{
    // The first manager deletes the second when it hears of a change.
    struct Deleting : TestManager {
        std::unique_ptr<TestManager>* victim = nullptr;
        void OnPreferenceChanged(CCPreference* preference) override
        {
            TestManager::OnPreferenceChanged(preference);
            if (victim != nullptr) {
                victim->reset();
            }
        }
    };
    Deleting first;
    first.CreatePreferences();
    auto second = std::make_unique<TestManager>();
    second->CreatePreferences();
    // Set only now: loading the second manager's preferences is announced to the first as well,
    // which would then delete the second in the middle of its CreatePreferences.
    first.victim = &second;
    EXPECT_TRUE(first.SetValueById(kTopmost, 0, true));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(g_preferenceManagers->size(), 1u);
}

TEST(PreferenceWithoutListTest, WithoutTheManagerListOnlyTheFirstRunWriteIsAnnounced)
{
    // This test has no fixture, so ToolkitInit is not called for it, and ToolkitShutdown must have
    // left the pointer null after earlier tests.
    ASSERT_EQ(g_preferenceManagers, nullptr);
    platform::FakePreferenceBackend backend;
    backend.Domain(kDomain).Put("Pot Control", Bytes("4"));
    TestManager manager;
    manager.CreatePreferences();
    EXPECT_EQ(manager.Value(kPotControl), 4);
    EXPECT_EQ(manager.ToldAbout(kPotControl), 0u);  // a stored value: announced to nobody
    EXPECT_EQ(manager.ToldAbout(kTopmost), 1u);     // the missing one: written and announced
    EXPECT_EQ(backend.Domain(kDomain).Value("Topmost"), Bytes("1"));

    EXPECT_TRUE(manager.SetValueById(kPotControl, 1, true));
    EXPECT_EQ(manager.ToldAbout(kPotControl), 0u);
    EXPECT_EQ(backend.Domain(kDomain).Value("Pot Control"), Bytes("1"));
}

TEST(PreferenceKeyTest, KeysAreCutToTheirFieldAndDomainsMustBeAscii)
{
    platform::FakePreferenceBackend backend;
    TestManager manager;
    const std::string longKey(40, 'k');
    EXPECT_TRUE(manager.Add(new CCIntPreference(1, longKey.c_str(), &manager, 5)));
    EXPECT_TRUE(backend.Domain(kDomain).Has(std::string(33, 'k')));

    // The escape ends before the v, which is no hex digit, so the domain holds the byte 0xE9.
    // Being outside ASCII, it leaves the domain empty: loads fail, the defaults stay in memory,
    // and no store is made for it.
    TestManager foreign("com.Br\xE9van");
    foreign.CreatePreferences();
    EXPECT_EQ(foreign.GetDomain(), "");
    EXPECT_EQ(foreign.m_results, (std::vector<bool>{false, false}));
    EXPECT_EQ(foreign.Value(kTopmost), 1);
    EXPECT_EQ(backend.Domains(), std::vector<std::string>{kDomain});

    // No backend at all: nothing loads or saves, the defaults stand.
    platform::SetPreferenceBackend(nullptr);
    TestManager none;
    none.CreatePreferences();
    EXPECT_EQ(none.m_results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(none.SetValueById(kTopmost, 0, true));
    platform::SetPreferenceBackend(&backend);
}

}  // namespace

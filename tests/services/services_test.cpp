// The event catalogue, the services configuration and its secret, and the
// analytics start-up.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/services_config.h"

#include <sstream>
#include <thread>
#include <unistd.h>
#include "services/analytics_manager.h"
#include "services/attribution_manager.h"
#include "services/event_catalogue.h"
#include "../support/event_catalogue_check.h"
#include "../support/fresh_store_game.h"

namespace ah {
namespace {

// Left out, value becomes JSON null, which stands for an event without a parameter. The JSON type
// follows the argument: 8.0 gives a number and "8" a text, a difference the table below relies on.
AnalyticsEvent ev(std::string name, std::string param = {}, nlohmann::json value = nullptr) {
    return {std::move(name), std::move(param), std::move(value), 0};
}

TEST(EventCatalogue, KnownEventsPassAndEveryOtherNameOrParameterFails) {
    struct Case {
        AnalyticsEvent e;
        bool ok;
    };
    const std::vector<Case> cases = {
        {ev("progress", "player_death", 8.0), true},
        {ev("extra_life"), true},
        {ev("join_group", "group_id", "kloun_skin"), true},
        {ev("join_group", "group_id", "extra_life"), true},
        {ev("quest_14"), true},
        {ev("real_quest_1"), true},
        {ev("final_game"), true},
        {ev("ghost"), true},
        {ev("quest_15"), false},            // no such hint
        {ev("real_quest_0"), false},
        {ev("Progress", "player_death", 1.0), false},  // names are exact
        {ev("progress"), false},            // its parameter is missing
        {ev("progress", "deaths", 1.0), false},
        {ev("progress", "player_death", "8"), false},  // a number, not a text
        {ev("extra_life", "group_id", "x"), false},     // takes none
        {ev("join_group", "group_id", "clown_skin"), false},
        {ev("join_group", "group_id", 3.0), false},
    };
    // checkEvent answers with an empty text for a good event and a description of the fault
    // otherwise. All cases share one assertion, so the trace names the event that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e.name + " " + c.e.parameter + " " + c.e.value.dump());
        EXPECT_EQ(checkEvent(c.e).empty(), c.ok) << checkEvent(c.e);
    }
}

TEST(EventCatalogue, AnEventsFileIsCheckedLineByLine) {
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    auto f = std::filesystem::temp_directory_path() / ("ah_events_" + std::to_string(::getpid()) + ".jsonl");
    {
        // The stream lives in a scope of its own, so it is flushed and closed before the check
        // reads the file.
        std::ofstream o(f);
        o << R"({"event":"normal","time":0.02})" << "\n";
        o << R"({"event":"progress","params":{"player_death":1},"time":3.5})" << "\n";
        o << R"({"event":"secret_level","time":4})" << "\n";
        o << "not json\n";
    }
    auto faults = test::catalogueFaultsInFile(f);
    // Removed before the first assertion, because a failing ASSERT leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(f);
    ASSERT_EQ(faults.size(), 2u) << test::joinFaults(faults);
    // The faults are not in file order: the unreadable fourth line is reported ahead of the
    // unknown event on the third.
    EXPECT_NE(faults[0].find("not JSON"), std::string::npos);
    EXPECT_NE(faults[1].find("'secret_level' is not in the catalogue"), std::string::npos);
}

class ServicesTest : public test::FreshStoreGame {
protected:
    ServicesTest() : FreshStoreGame("ah_services_") {}
    void SetUp() override {
        FreshStoreGame::SetUp();
        newGame();
    }
    void TearDown() override {
        AnalyticsManager::Instance.reset();
        FreshStoreGame::TearDown();
    }
};

TEST_F(ServicesTest, AnUnknownEventIsLoggedAsAnErrorAndStillSent) {
    std::vector<std::string> errors;
    int id = log::addSink([&](log::Level l, std::string_view s) {
        // Other levels are ignored, so ordinary log lines do not disturb the count of one below.
        if (l == log::Level::Error) errors.emplace_back(s);
    });
    // A catalogued event sent first: it must add no error, which leaves the single one to
    // bonus_room.
    analytics(world()).logEvent("hard");
    analytics(world()).logEvent("bonus_room");
    // The sink holds a reference to errors, so it has to go before the vector does. Removing it
    // ahead of the ASSERT covers the early return too.
    log::removeSink(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'bonus_room' is not in the catalogue"), std::string::npos);
    EXPECT_EQ(analytics(world()).local()->events().back().name, "bonus_room");
}

TEST_F(ServicesTest, TheAttributionKeyNeverReachesTheLogOrAnError) {
    const std::string key = attribution(world()).apiKey().reveal();
    // The searches below need a real key to look for, so the test stops here if the length is
    // wrong.
    ASSERT_EQ(key.size(), 32u) << "the build's key comes from levels/app.json";
    std::vector<std::string> lines;
    int id = log::addSink([&](log::Level, std::string_view s) { lines.emplace_back(s); });
    world().createEntity("Attribution").addComponent<AttributionManager>();
    world().runFrames(2);
    // Pausing and resuming makes the managers connect a second time while the sink is still
    // listening.
    world().setPaused(true);
    world().setPaused(false);
    std::vector<std::string> errors;
    // The prefix makes a value of 42 characters that is refused, yet still contains the whole real
    // key. An error message that quoted the rejected value would therefore be caught by the search
    // below.
    applyServicesSection(world(), {{"attribution", {{"apiKey", "lowercase-" + key}}}}, errors);
    log::removeSink(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find(key), std::string::npos);
    for (auto& l : lines) EXPECT_EQ(l.find(key), std::string::npos) << l;
    std::ostringstream printed;
    // Streaming the key object gives a placeholder; the text itself was obtained through reveal()
    // above.
    printed << attribution(world()).apiKey();
    EXPECT_EQ(printed.str(), "(hidden)");
    // Two objects, each connecting at start and on the return.
    EXPECT_EQ(attribution(world()).local()->connections(), 4);
}

TEST_F(ServicesTest, TheServicesSectionNamesEveryFaultByItsKey) {
    std::vector<std::string> errors;
    applyServicesSection(world(),
                         {{"ads", {{"provider", "carrier-pigeon"}, {"keywords", "x"}}},
                          {"links", {{"rateUs", "not a url"}}},
                          {"telemetry", {}}},
                         errors);
    // Two faults under ads, one under links and one for the unknown section: a fault does not end
    // the pass. The unknown keywords key is expected before the bad provider, although it is
    // written after it.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("services.ads.keywords: unknown key"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("services.ads.provider: no ad provider named 'carrier-pigeon' (known: local)"),
              std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("services.links.rateUs"), std::string::npos);
    EXPECT_NE(errors[3].find("services.telemetry: unknown key"), std::string::npos);
}

TEST_F(ServicesTest, TheDependencyCheckAnswersOffTheMainThreadAndIsAppliedOnIt) {
    // A provider whose check answers on a thread of its own and records where
    // the service calls come from.
    struct ThreadedAnalytics final : AnalyticsService {
        std::thread worker;
        // main is taken when the object is built, which happens on the test's own thread. The
        // other two hold the id of no thread until their calls arrive.
        std::thread::id main = std::this_thread::get_id(), answeredOn, appliedOn;
        std::string userId;
        // Destroying a std::thread that is still joinable ends the program, so the worker is
        // joined here unless settle() has done it already.
        ~ThreadedAnalytics() override {
            if (worker.joinable()) worker.join();
        }
        void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override {
            // done is captured by value because the parameter is gone once this function returns,
            // possibly before the worker calls it.
            worker = std::thread([this, done] {
                answeredOn = std::this_thread::get_id();
                done(DependencyStatus::Available);
            });
        }
        void settle() override {
            if (worker.joinable()) worker.join();
        }
        // Serves as the marker for where the answer is applied: the thread that switches
        // collection on is recorded and compared with main.
        void setCollectionEnabled(bool) override { appliedOn = std::this_thread::get_id(); }
        void setUserId(const std::string& id) override { userId = id; }
        void setUserProperty(const std::string&, const std::string&) override {}
        void logEvent(const AnalyticsEvent&) override {}
    };
    auto owned = std::make_unique<ThreadedAnalytics>();
    // The reference is taken before ownership moves to the analytics system, and is used for the
    // checks after that.
    ThreadedAnalytics& s = *owned;
    // Installed before the manager is created, so the manager's dependency check goes to this
    // service.
    analytics(world()).setService(std::move(owned));
    AnalyticsManager& m = world().createEntity("AnalyticsManager").addComponent<AnalyticsManager>();
    world().runFrames(3);
    EXPECT_TRUE(m.ready());
    EXPECT_NE(s.answeredOn, s.main);
    EXPECT_EQ(s.appliedOn, s.main);
    EXPECT_EQ(s.userId, deviceUniqueIdentifier());
    // Two calls must agree, otherwise the comparison with the stored user id above would mean
    // nothing.
    EXPECT_EQ(deviceUniqueIdentifier(), deviceUniqueIdentifier());
}

}  // namespace
// A long session must not grow the in-memory record without end: it keeps the
// latest events, counts the ones before them, and keeps one value a property.
TEST(LocalAnalyticsRecord, KeepsTheLatestEventsAndOneValueAProperty) {
    LocalAnalytics a;
    // Well past twice the kept number, so events must be dropped, and the extra 7 keeps the total
    // from being a round multiple of it.
    const size_t total = 5 * LocalAnalytics::kKeptEvents + 7;
    for (size_t n = 0; n < total; ++n) {
        AnalyticsEvent e;
        e.name = "e" + std::to_string(n);
        a.logEvent(e);
        a.setUserProperty("level", std::to_string(n));
    }
    EXPECT_GE(a.events().size(), LocalAnalytics::kKeptEvents);
    // The size may lie anywhere from one to two times kKeptEvents, which leaves room for dropping
    // old events in batches instead of one at each call.
    EXPECT_LE(a.events().size(), 2 * LocalAnalytics::kKeptEvents);
    // Each event is either still held or counted as dropped, so the two add up to the number sent.
    EXPECT_EQ(a.droppedEvents() + a.events().size(), total);
    // Event n of the session is found at n - droppedEvents(), oldest first.
    size_t n = total - LocalAnalytics::kKeptEvents;
    // n is the oldest event that is sure to be held. With K for kKeptEvents, n is 4K + 7; if
    // exactly K events remained, 4K + 7 would have been dropped and the index would be 0.
    EXPECT_EQ(a.events()[n - a.droppedEvents()].name, "e" + std::to_string(n));
    EXPECT_EQ(a.events().back().name, "e" + std::to_string(total - 1));
    // The property was set once for every event, and the last write wins.
    EXPECT_EQ(a.userProperty("level"), std::to_string(total - 1));
    // A property that was never set reads as an empty text.
    EXPECT_EQ(a.userProperty("other"), "");
}

}  // namespace ah

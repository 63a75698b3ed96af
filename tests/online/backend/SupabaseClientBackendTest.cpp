/*
 * Runs SupabaseClient's uploads and fetches against the backend that LocalBackend controls and
 * checks both ends of the exchange. The requests it recorded show what the client sent, and psql
 * shows what the database kept. Test rows go in through insertRows, so through the client's own
 * upload. setMode swaps the real answer for a faulty or slow one, and reset goes between the
 * passes of a loop that would otherwise see the last pass's requests or mode. The last tests let
 * the fetched rows flow on into a HighscoreList and check its shown table, its own entries and its
 * file.
 */
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalBackend.h"
#include "data/HighscoreList.h"
#include "online/SupabaseClient.h"

namespace {

using LocalBackend::json;
using Rows = std::vector<HighscoreEntry>;

// The position of each wanted header among the sent ones, which must rise.
void expectHeadersInOrder(const json& request, const std::vector<std::string>& wanted)
{
    const std::vector<std::string> sent = LocalBackend::headerLines(request);
    // Starts below the first index, so that a wanted header at position 0 still counts as rising.
    // With A, B, C sent, wanting A, C gives 0 then 2 and passes, while C, A gives 2 then 0 and
    // fails; headers in between are ignored.
    std::ptrdiff_t last = -1;
    for (const std::string& header : wanted) {
        // The search starts from the front again for each header, so one that is wanted twice
        // finds the same position and fails the order check.
        const auto it = std::find(sent.begin(), sent.end(), header);
        ASSERT_NE(it, sent.end()) << header;
        EXPECT_GT(it - sent.begin(), last) << header << " out of order";
        last = it - sent.begin();
    }
}

class SupabaseClientBackend : public LocalBackendTest
{
protected:
    // Uploads without a token or display name, so the rows are anonymous. A failed ASSERT leaves
    // only this helper: the calling test goes on, already marked as failed, with the remaining
    // rows missing.
    void insertRows(const Rows& rows)
    {
        for (const HighscoreEntry& row : rows) {
            ASSERT_TRUE(SupabaseClient::submitHighscore(config, row, "", ""));
        }
    }
};

TEST_F(SupabaseClientBackend, UploadSendsTheExactRequest)
{
    // A base address with and without a trailing slash must give the same target; a plain join
    // would send "//rest/v1/highscores" for the second.
    for (const std::string& base : std::vector<std::string>{config.baseUrl, config.baseUrl + "/"}) {
        SCOPED_TRACE(base);
        // Forgets the first pass's request, as the size check below expects exactly one.
        LocalBackend::reset();
        BackendConfig c = config;
        c.baseUrl = base;
        // Taken ahead of the upload so that the timestamp in the body can be bounded from both
        // sides without knowing its exact value.
        const auto before = std::time(nullptr);
        ASSERT_TRUE(SupabaseClient::submitHighscore(c, HighscoreEntry{900, 7, 3, 12.5, "Ann", "classic"}, "", "Pilot"));
        const json sent = LocalBackend::requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "POST");
        EXPECT_EQ(sent[0]["target"], "/rest/v1/highscores");
        expectHeadersInOrder(sent[0], LocalBackend::tableHeaders());
        // Has to be a named string: the match results point into it, and std::regex_match does not
        // accept a temporary together with an std::smatch.
        const std::string body = sent[0]["body"];
        std::smatch m;
        // The whole body has to match, so an additional field such as display_name fails the test
        // even though "Pilot" was passed in. The 12.5 seconds go out as the whole number 13.
        ASSERT_TRUE(std::regex_match(body, m,
                                     std::regex(R"(\{"game_type":"classic","level":3,"lines":7,"name":"Ann",)"
                                                R"("score":900,"time_sec":13,"timestamp":(\d+)\})")))
            << body << " (anonymous: no display name)";
        const long long stamp = std::stoll(m[1]);
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, std::time(nullptr));
    }
}

TEST_F(SupabaseClientBackend, SignedInUploadCarriesTheTokenAndTheBackendTakesTheUserFromIt)
{
    // The id and e-mail are fixed here so that the database check at the end can name them; the
    // upload itself is given nothing but the token.
    const json user = LocalBackend::session({{"id", "6f1c0a52-7d55-4c71-9b7e-6a1d2f0e9c11"}, {"email", "me@x.test"}});
    const std::string token = user["access_token"];
    ASSERT_TRUE(
        SupabaseClient::submitHighscore(config, HighscoreEntry{50, 1, 0, 2.0, "Me", "cooperate"}, token, "Pilot"));
    const json sent = LocalBackend::requests();
    ASSERT_EQ(sent.size(), 1u);
    expectHeadersInOrder(sent[0], LocalBackend::tableHeaders(token));
    const std::string body = sent[0]["body"];
    // The client must not state who the user is. That the row still ends up with the id and e-mail
    // shows that the backend filled them in from the token.
    EXPECT_EQ(body.find("user_"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("display_name":"Pilot")"), std::string::npos) << body;
    EXPECT_EQ(LocalBackend::psql("SELECT user_id, user_email, display_name FROM highscores;"),
              "6f1c0a52-7d55-4c71-9b7e-6a1d2f0e9c11|me@x.test|Pilot");
}

TEST_F(SupabaseClientBackend, RefusedTokenUploadsTheScoreAnonymously)
{
    // A token the backend does not accept must not cost the player the score: the upload still
    // reports success, and the row has neither a user nor the display name that was passed. The t
    // in psql's output is PostgreSQL's true.
    ASSERT_TRUE(SupabaseClient::submitHighscore(config, HighscoreEntry{77, 1, 0, 2.0, "Late", "classic"},
                                                "expired.token.value", "Pilot"));
    EXPECT_EQ(LocalBackend::psql("SELECT score, name, user_id IS NULL, display_name IS NULL FROM highscores;"),
              "77|Late|t|t");
}

TEST_F(SupabaseClientBackend, FetchSendsTheExactRequest)
{
    // One fetch for a single game type and one with an empty type, which stands for all of them.
    ASSERT_TRUE(SupabaseClient::fetchHighscoresChecked(config, "challenge"));
    ASSERT_TRUE(SupabaseClient::fetchHighscoresChecked(config, ""));
    const json sent = LocalBackend::requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["method"], "GET");
    EXPECT_EQ(sent[0]["target"], "/rest/v1/highscores?select=score,lines,level,time_sec,name,game_type"
                                 "&game_type=eq.challenge&order=score.desc,level.desc,time_sec.asc&limit=10");
    // Without a type the filter is gone, and so are the level and time tie-breaks; the order is by
    // score alone.
    EXPECT_EQ(sent[1]["target"], "/rest/v1/highscores?select=score,lines,level,time_sec,name,game_type"
                                 "&order=score.desc&limit=10");
    expectHeadersInOrder(sent[0], LocalBackend::tableHeaders());
    EXPECT_EQ(sent[0]["body"], "");
}

TEST_F(SupabaseClientBackend, RowsGoThroughTheDatabaseAndComeBackInTheAskedOrder)
{
    // The insertion order differs from the expected order within both classic and challenge, so
    // rows that merely come back as stored would fail. The three challenge rows tie at 500 points
    // to bring the other sort keys into play.
    insertRows({{100, 1, 1, 10.0, "C1", "classic"},
                {300, 3, 2, 20.0, "C3", "classic"},
                {200, 2, 1, 30.0, "C2", "classic"},
                {500, 5, 4, 90.4, "H-slow", "challenge"},
                {500, 5, 4, 40.6, "H-fast", "challenge"},
                {500, 5, 6, 99.0, "H-higher", "challenge"},
                {700, 9, 9, 9.0, "Coop", "cooperate"}});
    EXPECT_EQ(LocalBackend::psql("SELECT count(*) FROM highscores;"), "7");
    // Times are stored as whole seconds, so 40.6 becomes 41. That is why full rows are compared
    // only for classic, whose times are whole already.
    EXPECT_EQ(LocalBackend::psql("SELECT name, time_sec FROM highscores WHERE name = 'H-fast';"), "H-fast|41");

    const auto classic = SupabaseClient::fetchHighscoresChecked(config, "classic");
    // The fetch gives an optional, so this has to hold before the value is read below.
    ASSERT_TRUE(classic);
    EXPECT_EQ(*classic, (Rows{{300, 3, 2, 20.0, "C3", "classic"},
                              {200, 2, 1, 30.0, "C2", "classic"},
                              {100, 1, 1, 10.0, "C1", "classic"}}));
    const auto challenge = SupabaseClient::fetchHighscoresChecked(config, "challenge");
    ASSERT_TRUE(challenge);
    std::vector<std::string> names;
    for (const auto& row : *challenge) {
        names.push_back(row.name);
    }
    // Level decides before time: H-higher leads with level 6 despite its 99 seconds, then at level
    // 4 the 41 seconds of H-fast beat H-slow.
    EXPECT_EQ(names, (std::vector<std::string>{"H-higher", "H-fast", "H-slow"}));
    const auto all = SupabaseClient::fetchHighscoresChecked(config, "");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 7u);
    EXPECT_EQ(all->front().name, "Coop");
}

TEST_F(SupabaseClientBackend, AtMostTenRowsComeDown)
{
    Rows rows;
    // Twelve rows with scores 0 to 110 in rising order. The limit of ten must drop the two lowest,
    // so the first row back is the one inserted last.
    for (int i = 0; i < 12; ++i) {
        rows.push_back({i * 10, 0, 0, 0.0, "R" + std::to_string(i), "classic"});
    }
    insertRows(rows);
    const auto fetched = SupabaseClient::fetchHighscoresChecked(config, "classic");
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 10u);
    EXPECT_EQ(fetched->front().score, 110);
}

TEST_F(SupabaseClientBackend, PoliciesRefuseChangesAndHideTheEmail)
{
    const json user = LocalBackend::session();
    // This row belongs to the session's user and the next one to nobody, so the cases below can
    // try both a stranger's and the owner's rights.
    ASSERT_TRUE(SupabaseClient::submitHighscore(config, HighscoreEntry{10, 1, 1, 1.0, "Mine", "classic"},
                                                user["access_token"], ""));
    insertRows({{20, 2, 2, 2.0, "Anon", "classic"}});
    // psql can read user_email, which the REST cases below are refused. The fixed order by id
    // makes this text comparable with the one taken after the loop.
    const std::string before = LocalBackend::psql("SELECT id, score, name, user_email FROM highscores ORDER BY id;");

    struct Case
    {
        const char* name;
        std::string method;
        std::string path;
        std::string bearer;
        std::string body;
    };
    const std::string token = user["access_token"];
    // An empty bearer means an anonymous request. The owner's cases use the very token that
    // uploaded "Mine", so owning a row must give no right to change it or to read its e-mail.
    const Case cases[] = {
        {"anonymous update", "PATCH", "/rest/v1/highscores?score=eq.20", "", R"({"score":99999})"},
        {"anonymous delete", "DELETE", "/rest/v1/highscores?score=eq.20", "", ""},
        {"anonymous delete of all", "DELETE", "/rest/v1/highscores?id=gt.0", "", ""},
        {"owner's update", "PATCH", "/rest/v1/highscores?name=eq.Mine", token, R"({"score":99999})"},
        {"owner's delete", "DELETE", "/rest/v1/highscores?name=eq.Mine", token, ""},
        {"anonymous e-mail read", "GET", "/rest/v1/highscores?select=name,user_email", "", ""},
        {"owner's e-mail read", "GET", "/rest/v1/highscores?select=user_email&name=eq.Mine", token, ""},
        {"all columns", "GET", "/rest/v1/highscores?select=*", "", ""},
        {"row claiming a user", "POST", "/rest/v1/highscores", "",
         R"({"score":1,"user_id":")" + user["user"]["id"].get<std::string>() + "\"}"},
        {"row claiming an e-mail", "POST", "/rest/v1/highscores", token, R"({"score":1,"user_email":"a@b.c"})"},
        {"unknown game type", "POST", "/rest/v1/highscores", "", R"({"score":1,"game_type":"versus"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = LocalBackend::call(c.method, c.path, LocalBackend::tableHeaders(c.bearer), c.body);
        // The request has to be refused outright; a success status that touched no rows would fail
        // here too.
        EXPECT_GE(reply.status, 400) << reply.body;
        EXPECT_EQ(reply.body.find("@"), std::string::npos) << "no e-mail in any answer";
    }
    // Compared once after all cases, so a difference here says that one of them changed the table,
    // but not which.
    EXPECT_EQ(LocalBackend::psql("SELECT id, score, name, user_email FROM highscores ORDER BY id;"), before);
}

TEST_F(SupabaseClientBackend, PoliciesHoldInTheDatabaseItself)
{
    insertRows({{20, 2, 2, 2.0, "Anon", "classic"}});
    struct Case
    {
        const char* name;
        std::string sql;
        std::string result; // a prefix of psql's output
    };
    // The false makes the setting last for the session instead of the current transaction, so it
    // still holds for the statements that follow it in the same call.
    const std::string claims = R"(SELECT set_config('request.jwt.claims', '{"role":"authenticated",)"
                               R"("sub":"6f1c0a52-7d55-4c71-9b7e-6a1d2f0e9c11","email":"me@x.test"}', false);)";
    // Here the roles are taken on directly in SQL, without the REST layer in front. The last case
    // needs RESET ROLE before its SELECT because the authenticated role may not read user_email,
    // as the case above it shows.
    const Case cases[] = {
        {"anon update", "SET ROLE anon; UPDATE highscores SET score = 1;", "psql:"},
        {"anon delete", "SET ROLE anon; DELETE FROM highscores;", "psql:"},
        {"anon truncate", "SET ROLE anon; TRUNCATE highscores;", "psql:"},
        {"anon e-mail", "SET ROLE anon; SELECT user_email FROM highscores;", "psql:"},
        {"anon reads the shown columns", "SET ROLE anon; SELECT name, score FROM highscores;", "Anon|20"},
        {"authenticated update", claims + "SET ROLE authenticated; UPDATE highscores SET score = 1;", "psql:"},
        {"authenticated delete", claims + "SET ROLE authenticated; DELETE FROM highscores;", "psql:"},
        {"authenticated e-mail", claims + "SET ROLE authenticated; SELECT user_email FROM highscores;", "psql:"},
        {"authenticated row gets the token's user",
         claims + "SET ROLE authenticated; INSERT INTO highscores (score, name) VALUES (5, 'Tok'); RESET ROLE;"
                  "SELECT user_id, user_email FROM highscores WHERE name = 'Tok';",
         "6f1c0a52-7d55-4c71-9b7e-6a1d2f0e9c11|me@x.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = LocalBackend::psql(c.sql);
        // Searched for anywhere in the output, as SELECT set_config prints the claims as well.
        // Those contain the id and the e-mail too, but not joined by a bar, so they cannot pass
        // for the inserted row.
        EXPECT_NE(out.find(c.result), std::string::npos) << out;
        // A mistyped statement would also print "psql:", so the refusal must name the missing
        // permission.
        if (c.result == "psql:") {
            EXPECT_NE(out.find("permission denied"), std::string::npos) << out;
        }
    }
    // The lowest score is still 20 and the row still there, so no update, delete or truncate got
    // through.
    EXPECT_EQ(LocalBackend::psql("SELECT count(*), min(score) FROM highscores WHERE name = 'Anon';"), "1|20");
}

TEST_F(SupabaseClientBackend, AnswerModesGiveRowsOrAFailure)
{
    insertRows({{40, 4, 4, 4.0, "Real", "classic"}});
    // An empty mode leaves the backend's real answer in place. A rows value of nullopt means that
    // the fetch reports failure, which differs from an empty list.
    struct Case
    {
        const char* name;
        json mode;
        std::optional<Rows> rows;
    };
    // The body decides, not the status: an array sent with 500 still gives its rows, while an
    // object sent with 200 gives a failure. In the hostile row the NUL, CR and LF drop out of the
    // name, and the number fields it lacks become 0.
    const Case cases[] = {
        {"normal", json::object(), Rows{{40, 4, 4, 4.0, "Real", "classic"}}},
        {"HTML body", {{"mode", "html"}, {"status", 502}}, std::nullopt},
        {"JSON object with status 200", {{"mode", "object"}}, std::nullopt},
        {"500 with a valid array", {{"mode", "error500"}}, Rows{{40, 4, 4, 4.0, "Real", "classic"}}},
        {"mixed array",
         {{"mode", "mixed"}},
         Rows{{5, 0, 0, 0.0, "Mixed", "classic"}}}, // a string and {"score":"x"} are no rows
        {"empty body", {{"mode", "raw"}, {"status", 200}, {"body", ""}}, std::nullopt},
        {"connection dropped", {{"mode", "drop"}}, std::nullopt},
        {"hostile row",
         {{"mode", "raw"}, {"body", R"([{"name":"x\u0000y\r\n9 9 9 9 z","game_type":"classic"}])"}},
         Rows{{0, 0, 0, 0.0, "xy9 9 9 9 z", "classic"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's mode. The row inserted above has to outlast this, as the normal
        // and error500 cases expect it.
        LocalBackend::reset();
        if (!c.mode.empty()) {
            json mode = c.mode;
            mode["route"] = "rest-get";
            LocalBackend::setMode(mode);
        }
        EXPECT_EQ(SupabaseClient::fetchHighscoresChecked(config, "classic"), c.rows);
    }
}

TEST_F(SupabaseClientBackend, SlowAnswerGivesNothingWithinTheTimeout)
{
    insertRows({{40, 4, 4, 4.0, "Real", "classic"}});
    LocalBackend::setMode({{"route", "rest-get"}, {"mode", "slow"}, {"delay", 12}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SupabaseClient::fetchHighscoresChecked(config, "classic"), std::nullopt);
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client really waited, so an immediate connection failure,
    // which would also give nullopt, does not pass.
    EXPECT_GE(took, std::chrono::milliseconds(4500));
    EXPECT_LT(took, std::chrono::milliseconds(9000)) << "the 5 s time-out, not the 12 s answer";
}

std::vector<std::string> namesOf(const std::vector<HighscoreEntry>& rows)
{
    std::vector<std::string> names;
    for (const auto& e : rows) {
        names.push_back(e.name);
    }
    return names;
}

// Binary mode keeps line ends as they are, so the text can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SupabaseClientBackend, MenuRefreshShowsLocalRowsOfATypeWhoseFetchFailed)
{
    insertRows({{900, 9, 9, 9.0, "OnlineClassic", "classic"}, {800, 8, 8, 8.0, "OnlineChallenge", "challenge"}});
    HighscoreList list("scores.txt");
    list.replaceAll({{100, 1, 1, 1.0, "LocalClassic", "classic"},
                     {200, 2, 2, 2.0, "LocalCoop", "cooperate"},
                     {300, 3, 3, 3.0, "LocalChallenge", "challenge"}});
    // The match text occurs only in the query of the cooperate fetch, so that one fails while the
    // classic and challenge fetches get their real rows.
    LocalBackend::setMode({{"route", "rest-get"}, {"mode", "html"}, {"status", 503}, {"match", "eq.cooperate"}});

    ASSERT_TRUE(SupabaseClient::refreshMenuTable(config, list));
    // Types that were fetched show only their online rows, so LocalClassic and LocalChallenge are
    // gone. LocalCoop stands in for the failed type and comes last with 200 points.
    EXPECT_EQ(namesOf(list.shownTable()), (std::vector<std::string>{"OnlineClassic", "OnlineChallenge", "LocalCoop"}));

    // Without a match text this applies to all the fetches.
    LocalBackend::setMode({{"route", "rest-get"}, {"mode", "html"}});
    EXPECT_FALSE(SupabaseClient::refreshMenuTable(config, list)) << "every fetch failed: nothing replaced";
    EXPECT_EQ(list.shownTable().size(), 3u);
    // entries is read directly here, so under the list's mutex. The local rows are all still
    // there, highest score first, although two of them were not shown.
    std::lock_guard lock(list.mutex);
    EXPECT_EQ(namesOf(list.entries), (std::vector<std::string>{"LocalChallenge", "LocalCoop", "LocalClassic"}));
}

// The start-up load and the menu's fetch against the real backend: the online rows are shown, and
// every local row stays in the table and in the file, the game played in between included.
TEST_F(SupabaseClientBackend, OnlineFetchesLeaveEveryLocalRowInPlace)
{
    insertRows({{90000, 90, 9, 900.0, "Remote", "classic"},
                {80000, 80, 8, 800.0, "RemoteCoop", "cooperate"},
                {70000, 70, 7, 700.0, "RemoteChallenge", "challenge"}});
    // Each line holds score, lines, level, seconds, name and game type. The lines already run from
    // the highest score down, so the file can be compared unchanged after the load.
    const std::string localRows = "5000 50 5 500 Five classic\n"
                                  "4000 40 4 400 Four cooperate\n"
                                  "3000 30 3 300 Three challenge\n"
                                  "2000 20 2 200 Two classic\n"
                                  "1000 10 1 100 One classic\n";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // list reads it.
    std::ofstream("local-scores.txt", std::ios::binary) << localRows;
    HighscoreList list("local-scores.txt");
    // A local copy, because a lambda cannot capture a fixture member by value under its plain
    // name.
    const BackendConfig backend = config;
    // The first function fetches and the second uploads. A failed fetch becomes an empty list
    // here, and the upload's result is dropped.
    list.setOnlineFunctions(
        [backend] { return SupabaseClient::fetchHighscoresChecked(backend, "").value_or(Rows{}); },
        [backend](const HighscoreEntry& e) { SupabaseClient::submitHighscore(backend, e, "", ""); });
    list.setTaskStarter([](std::function<void()> job) {
        job(); // the upload at once, so that the next fetch finds it
        return true;
    });

    list.load();
    EXPECT_EQ(fileText("local-scores.txt"), localRows);
    EXPECT_EQ(namesOf(list.shownTable()), (std::vector<std::string>{"Remote", "RemoteCoop", "RemoteChallenge"}));

    list.addScore(60000, 60, 6, 600.0, "JustPlayed", "classic");
    ASSERT_TRUE(SupabaseClient::refreshMenuTable(config, list));
    // JustPlayed comes back as an online row: addScore uploaded it through the task starter, and
    // its 60000 points place it below the 70000 of RemoteChallenge.
    EXPECT_EQ(namesOf(list.shownTable()),
              (std::vector<std::string>{"Remote", "RemoteCoop", "RemoteChallenge", "JustPlayed"}));
    EXPECT_EQ(fileText("local-scores.txt"), "60000 60 6 600 JustPlayed classic\n" + localRows);
    std::lock_guard lock(list.mutex);
    // None of the Remote rows have moved into the local entries; the only new one is the game just
    // played.
    EXPECT_EQ(namesOf(list.entries), (std::vector<std::string>{"JustPlayed", "Five", "Four", "Three", "Two", "One"}));
}

} // namespace

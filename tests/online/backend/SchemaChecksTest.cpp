// The shipped schema's checks, in the real database behind the local backend: every row a game
// sends still goes in, and the rows no game can send are refused, through the front and by the
// database itself.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalBackend.h"
#include "data/HighscoreEntry.h"
#include "online/SupabaseClient.h"

namespace {

using LocalBackend::json;

class SchemaChecks : public LocalBackendTest
{
protected:
    // Asks the database directly, not the front, and returns text. If the query fails, the error
    // text comes back and the comparison with a number fails too.
    std::string rowCount() { return LocalBackend::psql("SELECT count(*) FROM highscores;"); }
};

TEST_F(SchemaChecks, EveryRowAGameSendsGoesIn)
{
    // 32 + 16 one-byte characters and 8 two-byte ones make 48 + 16 = 64 bytes but only 56
    // characters.
    const std::string name64 = std::string(32, 'A') + std::string(16, 'b') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" +
                               "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"; // 56 + 16 bytes: 56 characters
    struct Case
    {
        const char* name;
        HighscoreEntry entry;
        std::string displayName; // sent only when signed in
    };
    // The numbers are score, lines, level and seconds. Several sit on a limit whose other side is
    // tested in RowsNoGameSendsAreRefused: level 255 goes in without lines while 256 with 9 lines
    // does not, and 1e9 seconds is the longest time accepted.
    const std::vector<Case> cases = {
        {"a game without points", {0, 0, 0, 3.2, "PLAYER", "classic"}, ""},
        {"a zero-point game from the highest start level", {0, 0, 19, 1.0, "PLAYER", "classic"}, ""},
        {"a classic game", {125340, 131, 13, 812.4, "Blue Comet", "classic"}, ""},
        {"co-op with the computer", {5230, 41, 4, 377.0, "CPU & P2", "cooperate"}, ""},
        {"co-op of two people", {88000, 90, 9, 700.0, "Ann & Bob", "cooperate"}, ""},
        {"the last challenge level with few lines", {640000, 3, 100, 5400.0, "Ace", "challenge"}, ""},
        {"a network game from start level 255", {0, 0, 255, 2.0, "P1 & P2", "cooperate"}, ""},
        {"the level of a long game", {2000000, 5000, 500, 30000.0, "Marathon", "classic"}, ""},
        {"the largest score and the longest time", {2147483647, 2147483647, 29, 1e9, "Max", "classic"}, ""},
        {"a name of 64 bytes, multi-byte", {100, 1, 0, 10.0, name64, "classic"}, ""},
        {"an invalid name byte, repaired on the way",
         {100, 1, 0, 10.0,
          "Bad\xff"
          "Name",
          "classic"},
         ""},
        {"signed in with a profile name", {700, 7, 1, 70.0, "Pilot", "classic"}, "Pilot " + name64.substr(0, 40)},
    };
    std::string token;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session is created once, at the first case with a display name; the other cases are
        // sent without a user's token.
        if (!c.displayName.empty() && token.empty()) {
            token = LocalBackend::session()["access_token"];
        }
        EXPECT_TRUE(
            SupabaseClient::submitHighscore(config, c.entry, c.displayName.empty() ? "" : token, c.displayName));
    }
    // One row for each case, so no submission was reported as successful without being stored, or
    // stored twice.
    EXPECT_EQ(rowCount(), std::to_string(cases.size()));
    // The byte ff is not valid UTF-8 and arrives as the replacement character U+FFFD, which is ef
    // bf bd in UTF-8.
    EXPECT_EQ(LocalBackend::psql("SELECT count(*) FROM highscores WHERE name = 'Bad\xef\xbf\xbdName';"), "1");
}

TEST_F(SchemaChecks, RowsNoGameSendsAreRefused)
{
    struct Case
    {
        const char* name;
        std::string row;
    };
    const Case cases[] = {
        {"negative score", R"({"score":-1})"},
        {"the smallest score", R"({"score":-2147483648})"},
        {"negative lines", R"({"lines":-5})"},
        {"negative level", R"({"level":-1})"},
        {"a level no game reaches with its lines", R"({"level":256,"lines":9})"},
        {"negative time", R"({"time_sec":-1})"},
        {"time past the game's bound", R"({"time_sec":1000000001})"},
        {"the largest time", R"({"time_sec":9223372036854775807})"},
        {"a name of 65 characters", R"({"name":")" + std::string(65, 'n') + "\"}"},
        {"a name with a line feed", R"({"name":"Eve\n9 9 9 9 EVIL classic"})"},
        {"a name with a bell", R"({"name":"Bell\u0007"})"},
        {"a name with DEL", R"({"name":"Del\u007f"})"},
        {"a display name with a tab", R"({"display_name":"Tab\tTab"})"},
        {"a display name of 65 characters", R"({"display_name":")" + std::string(65, 'd') + "\"}"},
        {"another game type", R"({"game_type":"versus"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json row = json::parse(c.row);
        // Cases about the name bring their own, which must not be overwritten.
        if (!row.contains("name")) {
            row["name"] = "Forger";
        }
        const auto reply = LocalBackend::call("POST", "/rest/v1/highscores", LocalBackend::tableHeaders(), row.dump());
        EXPECT_EQ(reply.status, 400) << reply.body;
        // The status alone would not be enough, since the front also answers 400 to a body with
        // several rows. 23514 is PostgreSQL's code for a violated check constraint.
        EXPECT_NE(reply.body.find("23514"), std::string::npos) << "a check violation: " << reply.body;
    }
    EXPECT_EQ(rowCount(), "0");
}

// The checks belong to the database, not to the front: an insert under the anonymous role in psql
// is refused the same way.
TEST_F(SchemaChecks, TheDatabaseItselfRefusesThem)
{
    // The doubled backslash reaches SQL as \n, which the E'' string turns into a line feed.
    const char* const inserts[] = {
        "INSERT INTO highscores (score, name) VALUES (-2147483648, 'Forger');",
        "INSERT INTO highscores (time_sec, name) VALUES (9223372036854775807, 'Forger');",
        "INSERT INTO highscores (name) VALUES (E'Eve\\n1 1 1 1 EVIL');",
        "INSERT INTO highscores (name, display_name) VALUES ('Forger', repeat('x', 65));",
    };
    for (const char* insert : inserts) {
        SCOPED_TRACE(insert);
        // Each psql call is a new connection, so the role has to be set in the same text as the
        // insert.
        const std::string out = LocalBackend::psql(std::string("SET ROLE anon; ") + insert);
        EXPECT_NE(out.find("violates check constraint"), std::string::npos) << out;
    }
    // The counterpart: a valid row goes in under the same role, so the refusals above are not due
    // to a missing right to insert. The role is reset before counting, and a count of 1 shows that
    // none of the refused rows stayed.
    EXPECT_EQ(LocalBackend::psql("SET ROLE anon; INSERT INTO highscores (score, name) VALUES (10, 'Fine');"
                                 "RESET ROLE; SELECT count(*) FROM highscores;"),
              "1");
}

// The front takes one row per insert, as the game sends it.
TEST_F(SchemaChecks, TheFrontTakesOneRowPerInsert)
{
    const std::string row = R"({"score":10,"name":"One"})";
    struct Case
    {
        const char* name;
        std::string body;
        long status;
    };
    const Case cases[] = {
        {"an object", row, 201},
        {"an array of one", "[" + row + "]", 201},
        {"an array of two", "[" + row + "," + row + "]", 400},
        {"an array of many", "[" + row + "," + row + "," + row + "," + row + "]", 400},
        {"an empty array", "[]", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = LocalBackend::call("POST", "/rest/v1/highscores", LocalBackend::tableHeaders(), c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
    }
    // The two rows come from the object and the array of one. A refused array leaves nothing
    // behind, not even its first row.
    EXPECT_EQ(rowCount(), "2");
}

} // namespace

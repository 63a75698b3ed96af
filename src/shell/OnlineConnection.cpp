#include "shell/OnlineConnection.h"

#include <functional>
#include <utility>

#include "data/HighscoreList.h"
#include "online/AuthSession.h"
#include "online/BackendConfig.h"
#include "online/SupabaseClient.h"

OnlineConnection::~OnlineConnection()
{
    shutdown();
}

void OnlineConnection::connect(HighscoreList& scores)
{
    AuthSession::instance().loadFromSettings();
    scores.setOnlineFunctions([] { return SupabaseClient::fetchHighscores(""); },
                              [](const HighscoreEntry& entry) { SupabaseClient::submitHighscore(entry); });
    scores.setTaskStarter([this](std::function<void()> job) { return uploads_.start(std::move(job)); });
}

void OnlineConnection::refreshMenuTable(HighscoreList* scores)
{
    if (scores == nullptr || menuRefresh_.running() > 0) {
        return;
    }
    menuRefresh_.start([scores] {
        const BackendConfig config = BackendConfig::current();
        if (config.isConfigured()) {
            SupabaseClient::refreshMenuTable(config, *scores);
        }
    });
}

void OnlineConnection::shutdown()
{
    AuthSession::instance().joinThreads();
    menuRefresh_.joinAll();
    uploads_.joinAll();
}

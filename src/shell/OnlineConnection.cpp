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
    scores.setOnlineFunctions(
        [this] { return SupabaseClient::fetchHighscores("", &stopping_); },
        [this](const HighscoreEntry& entry) { SupabaseClient::submitHighscore(entry, &stopping_); });
    scores.setTaskStarter([this](std::function<void()> job) { return uploads_.start(std::move(job)); });
}

void OnlineConnection::refreshMenuTable(HighscoreList* scores)
{
    if (scores == nullptr || menuRefresh_.running() > 0) {
        return;
    }
    menuRefresh_.start([this, scores] {
        const BackendConfig config = BackendConfig::current();
        if (config.isConfigured()) {
            SupabaseClient::refreshMenuTable(config, *scores, &stopping_);
        }
    });
}

void OnlineConnection::shutdown()
{
    stopping_ = true;
    AuthSession::instance().shutdown();
    menuRefresh_.joinAll();
    uploads_.joinAll();
}

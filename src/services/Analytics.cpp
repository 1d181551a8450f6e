/*
 * Turns each call into one AnalyticsSink event; the three level operations share the level-start
 * event and its level-name parameter, so only the text sent tells them apart.
 */
#include "services/Analytics.h"

#include "platform/analytics/AnalyticsSink.h"

namespace game {

using platform::AnalyticsSink;

void Analytics::AppOpen() { AnalyticsSink::LogEvent(AnalyticsSink::kEventAppOpen); }

void Analytics::PlayGameSingle() {
    AnalyticsSink::LogEvent(AnalyticsSink::kEventLevelStart, AnalyticsSink::kParameterLevelName, "SingleGame");
}

void Analytics::PleyLevel(const std::string& SceneName) {
    AnalyticsSink::LogEvent(AnalyticsSink::kEventLevelStart, AnalyticsSink::kParameterLevelName, SceneName);
}

void Analytics::PleyLevelNum(const std::string& nameLevel) {
    AnalyticsSink::LogEvent(AnalyticsSink::kEventLevelStart, AnalyticsSink::kParameterLevelName, nameLevel);
}

void Analytics::RateGame(bool isRate) {
    // The answer goes out as text, not as a boolean.
    AnalyticsSink::LogEvent("Rate Game", AnalyticsSink::kParameterValue, isRate ? "True" : "False");
}

}  // namespace game

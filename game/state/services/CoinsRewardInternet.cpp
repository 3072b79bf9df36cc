#include "game/state/services/CoinsRewardInternet.h"

#include <cmath>
#include <string_view>

#include "engine/content/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/state/DataManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"

namespace {
constexpr const char* kNoInternet = "Error. Check internet connection!";
constexpr int kMaxYearsAway = 10;

bool Plausible(const engine::DateTime& now) {
    if (const auto first = ServerTime::Parse(Prefs().GetString("firstDate")); first && now < *first) return false;
    if (auto limit = ServerTime::Parse(Prefs().GetString("currentDate"))) {
        limit->year += kMaxYearsAway;
        if (now > *limit) return false;
    }
    return true;
}
}  // namespace

// One answer of the time source, shared with the request's callback so a routine that dies early
// leaves nothing dangling.
struct CoinsRewardInternet::Answer {
    bool arrived = false;
    bool ok = false;
    std::string text;
    std::string error;
};

void CoinsRewardInternet::Init() {
    TimeServiceSettings settings;
    engine::LoadSettings("time_service", settings);
    _url = settings.EndpointUrl();
    source = TimeSource::FromSettings(settings);
}

void CoinsRewardInternet::SetTimeSource(std::unique_ptr<TimeSource> s) { source = std::move(s); }

void CoinsRewardInternet::Start() {
    inGameTime = Prefs().GetFloat("inGameTime", 0);
    DataManager::Saving().Subscribe(this, &CoinsRewardInternet::StoreInGameTime);
    if (Prefs().GetInt("firstTime", 0) == 1) {
        CheckConnectionThenCalculate();
    } else {
        StartCoroutine(SaveTime());
    }
}

void CoinsRewardInternet::Update() { inGameTime += engine::Time::deltaTime(); }

void CoinsRewardInternet::OnApplicationFocus(bool /*focused*/) { CheckConnectionThenCalculate(); }

void CoinsRewardInternet::OnApplicationPause(bool paused) {
    if (paused) {
        StoreInGameTime();
        return;
    }
    inGameTime = Prefs().GetFloat("inGameTime", 0);
    if (!engine::HttpClient::IsReachable()) engine::Log::Info(kNoInternet);
}

// Written with every save too, so a killed session's play is not counted as time away.
void CoinsRewardInternet::StoreInGameTime() { Prefs().SetFloat("inGameTime", static_cast<float>(inGameTime)); }

void CoinsRewardInternet::OnApplicationQuit() {
    StoreInGameTime();
    StartCoroutine(SaveTime());
}

void CoinsRewardInternet::SaveFirstDateString(const std::string& date) { Prefs().SetString("firstDate", date); }

void CoinsRewardInternet::CheckConnectionThenCalculate() {
    if (!engine::HttpClient::IsReachable()) {
        engine::Log::Info(kNoInternet);
        return;
    }
    StartCalculation();
}

void CoinsRewardInternet::StartCalculation() {
    if (calculation.IsRunning()) return;
    calculation = StartCoroutine(CalculTime());
}

std::shared_ptr<CoinsRewardInternet::Answer> CoinsRewardInternet::Ask() {
    auto answer = std::make_shared<Answer>();
    if (!source) {
        answer->arrived = true;
        answer->error = "no time source";
        return answer;
    }
    source->Request([answer, url = _url](const engine::HttpResponse& r) {
        answer->arrived = true;
        if (!r.ok) {
            // The host is a setting and stays out of the log, also inside the transfer's error texts.
            const std::string error = r.error.empty() ? "HTTP status " + std::to_string(r.statusCode) : r.error;
            answer->error = "Time service request failed: " + engine::HttpClient::WithoutHost(error, url, "<time host>");
            return;
        }
        // Only the exact date form is a stamp; a portal's page or an empty body is a failed request,
        // and so is a date no clock could give now: before the install, or a decade past the last stamp.
        const auto now = ServerTime::Parse(r.body);
        if (!now || !Plausible(*now)) {
            answer->error = "unexpected answer from the time service: \"" + engine::HttpClient::Excerpt(r.body) + "\"";
            return;
        }
        answer->ok = true;
        answer->text = ServerTime::Format(*now);
    });
    return answer;
}

engine::Routine CoinsRewardInternet::SaveTime() {
    const auto answer = Ask();
    // Even an answer at hand is taken on a later frame, as a web answer would be. The condition holds
    // a plain pointer (the routine keeps the answer): GCC 12 may destroy a co_await temporary twice.
    const Answer* pending = answer.get();
    co_await engine::WaitUntil([pending] { return pending->arrived; });
    if (!answer->ok) {
        engine::Log::Error(answer->error);
        co_return;
    }
    _timeData = answer->text;
    if (Prefs().GetString("firstDate").empty()) {
        engine::Log::Info("SavedFirstDate");
        Prefs().SetString("firstDate", _timeData);
    }
    Prefs().SetString("currentDate", _timeData);
    Prefs().SetInt("firstTime", 1);
    Prefs().Save();
}

engine::Routine CoinsRewardInternet::CalculTime() {
    const auto answer = Ask();
    // Even an answer at hand is taken on a later frame, as a web answer would be. The condition holds
    // a plain pointer (the routine keeps the answer): GCC 12 may destroy a co_await temporary twice.
    const Answer* pending = answer.get();
    co_await engine::WaitUntil([pending] { return pending->arrived; });
    if (!answer->ok) {
        engine::Log::Error(answer->error);
        co_return;
    }
    engine::Log::Info("got the php information");
    _timeData = answer->text;
    Prefs().SetString("endDate", _timeData);
    Reward();
    // The stamp is renewed before another calculation may start.
    co_await SaveTime();
}

void CoinsRewardInternet::Reward() {
    currentDate = Prefs().GetString("currentDate");
    endDate = Prefs().GetString("endDate");
    const std::string firstDate = Prefs().GetString("firstDate");
    if (!currentDate.empty() && !endDate.empty() && !firstDate.empty()) {
        const auto current = ServerTime::Parse(currentDate);
        const auto end = ServerTime::Parse(endDate);
        const auto first = ServerTime::Parse(firstDate);
        if (!current || !end || !first) {
            engine::Log::Error("Stored time stamps are unreadable; offline time is not counted this time.");
        } else {
            Total = static_cast<float>(ServerTime::SecondsBetween(*current, *end));
            engine::Log::Info("While Offline you spend : " + FloatText(Total));
            Total -= static_cast<float>(inGameTime);
            engine::Log::Info("While Really Offline you spend : " + FloatText(Total));
            Prefs().SetFloat("TimeSincePaused", Total);
            const float dayCount = static_cast<float>(
                static_cast<double>(ServerTime::SecondsBetween(*first, *end)) / 86400.0);
            const int days = static_cast<int>(std::floor(dayCount));
            engine::Log::Info("Days Since Install " + std::to_string(days));
            Prefs().SetInt("DaysSinceInstall", days);
            Prefs().Save();
            OnCalculationFinshed.Invoke();
        }
    }
    SaveAfterReward();
}

void CoinsRewardInternet::SaveAfterReward() {
    inGameTime = 0;
    Prefs().SetFloat("inGameTime", 0);
    Prefs().Save();
}

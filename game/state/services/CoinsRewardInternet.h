#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "game/state/services/ServerTime.h"
#include "library/core/MonoSingleton.h"

// Offline duration from the studio's server time: stamps the time at every save and, at the next
// calculation, writes the seconds away minus the seconds played to "TimeSincePaused".
class CoinsRewardInternet : public TolvaneLibrary::Core::MonoSingleton<CoinsRewardInternet> {
public:
    engine::Event<> OnCalculationFinshed;

    std::string _url;  // the endpoint address; empty when the device clock answers
    std::string _timeData;
    std::string currentDate;
    std::string endDate;
    float Total = 0;
    double inGameTime = 0;  // summed in double: frame times vanish into a float after days of play

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SaveFirstDateString(const std::string& date);

    // Starts a calculation unless one is already running (it would read the same old stamp and credit
    // the same time away twice).
    void StartCalculation();
    bool CalculationInFlight() const { return calculation.IsRunning(); }

    // Replaces the time source (tests, tools).
    void SetTimeSource(std::unique_ptr<TimeSource> source);

protected:
    void Init() override;

private:
    struct Answer;
    engine::Routine SaveTime();
    engine::Routine CalculTime();
    std::shared_ptr<Answer> Ask();
    void Reward();
    void SaveAfterReward();
    void CheckConnectionThenCalculate();
    void StoreInGameTime();

    std::shared_ptr<TimeSource> source;
    engine::RoutineHandle calculation;
};

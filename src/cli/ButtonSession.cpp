/*
 * Turns the button conversation's callback-driven operations into blocking calls. Each operation
 * hands wait() a starter that launches it with a completion callback, and wait() runs the event
 * loop through the environment's waiter until that callback has stored an outcome. The
 * conversation is built once, from the environment's loop, port factory, device source and today's
 * traffic log.
 */
#include "cli/ButtonSession.h"

#include "common/CommonUtils.h"
#include "production/PortChoice.h"

namespace ostrel::cli {

int ExitCodeOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return kExitDone;
        case Outcome::Refused: return kExitRefused;
        case Outcome::NoAnswer: return kExitNoAnswer;
        case Outcome::Gone: return kExitNoButton;
    }
    // Reached only with an Outcome outside the four cases, which counts as refused.
    return kExitRefused;
}

std::string TrafficLogPath(const CliEnvironment& env) {
    // logDir ends with '/', so the parts join directly, and each new date stamp starts a new file.
    return env.logDir + kTrafficLogStem + GetDateStamp() + kTrafficLogExtension;
}

ButtonSession::ButtonSession(CliEnvironment& env, std::shared_ptr<production::ButtonTrail> trail)
    : env_(env),
      conversation_(env.loop, env.portFactory, std::make_unique<production::ChosenPortSource>(env.devices, trail),
                    trail->button, TrafficLogPath(env)) {
    // Set once, so --log-passwords holds for every operation of this session.
    conversation_.logSecretValues(env.logPasswords);
}

Outcome ButtonSession::wait(const std::function<void(production::ButtonConversation::Finished)>& start) {
    std::optional<Outcome> outcome;
    start([&outcome](Outcome ended) { outcome = ended; });
    // The conversation's watchdog ends every operation, so the wait ends.
    env_.waiter.waitUntil([&outcome] { return outcome.has_value(); });
    // waitUntil returns only once the callback has set outcome, so it holds a value here.
    return *outcome;
}

Outcome ButtonSession::connect() {
    return wait([this](auto finished) { conversation_.connect(std::move(finished)); });
}

Outcome ButtonSession::query(TDeviceCommand command) {
    return wait([this, command](auto finished) { conversation_.query(command, std::move(finished)); });
}

Outcome ButtonSession::readSettings(TDeviceSettings& settings, const RowProgress& progress) {
    // Captures settings and progress by reference; they outlive the operation because wait returns
    // only after it has ended.
    return wait([&](auto finished) { conversation_.readSettings(settings, progress, std::move(finished)); });
}

Outcome ButtonSession::writeSettings(TDeviceSettings& settings, const RowProgress& progress) {
    return wait([&](auto finished) { conversation_.writeSettings(settings, progress, std::move(finished)); });
}

Outcome ButtonSession::writeSetting(TDeviceSettings& settings, const TParamRow& row) {
    return wait([&](auto finished) { conversation_.writeSetting(settings, row, std::move(finished)); });
}

Outcome ButtonSession::save() {
    return wait([this](auto finished) { conversation_.save(std::move(finished)); });
}

}  // namespace ostrel::cli

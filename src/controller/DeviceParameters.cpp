// Parameters, version and model queries, and the read and write chains of TAlarmButtonController.
// (Bodies to be written.)

#include "controller/AlarmButtonController.h"

namespace ostrel {

std::int32_t TAlarmButtonController::GetParamterNumber(const std::string&) const { return -1; }
void TAlarmButtonController::SetParameter(const std::string&, const std::string&) {}
std::string TAlarmButtonController::GetParameterValue(const std::string&) const { return {}; }
std::string TAlarmButtonController::GetAnswerParameter() const { return {}; }
std::string TAlarmButtonController::GetAnswerValue() const { return {}; }
bool TAlarmButtonController::GetDeviceHardVersion() { return false; }
bool TAlarmButtonController::GetDeviceSoftVersion() { return false; }
bool TAlarmButtonController::GetDeviceBootVersion() { return false; }
bool TAlarmButtonController::GetDeviceModel() { return false; }
bool TAlarmButtonController::SaveDeviceParams() { return false; }
bool TAlarmButtonController::StartLoadParams() { return false; }
bool TAlarmButtonController::StartSaveParams() { return false; }
void TAlarmButtonController::ParamChainSuccess() {}
void TAlarmButtonController::ParamChainFailure() {}

}  // namespace ostrel

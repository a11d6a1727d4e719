#include "production/ButtonJob.h"

#include <algorithm>

#include "common/Cp1251.h"

namespace ostrel::production {

std::vector<std::string> DifferingRows(const TDeviceSettings& a, const TDeviceSettings& b) {
    std::vector<std::string> rows;
    for (const TParamRow& row : ParamTable) {
        bool same = false;
        if (row.Kind == pkString) {
            auto kept = [&row](const TDeviceSettings& record) { return record.text(row).substr(0, row.Size - 1); };
            same = kept(a) == kept(b);
        } else {
            same = a.number(row) == b.number(row);
        }
        if (!same) rows.emplace_back(row.Name);
    }
    return rows;
}

ButtonJob::ButtonJob(EventLoop& loop, std::unique_ptr<ButtonConversation> conversation, JobPlan plan)
    : loop_(loop), conversation_(std::move(conversation)), plan_(std::move(plan)) {
    result_.button = conversation_->button();
}

ButtonConversation::Finished ButtonJob::then(Step next) {
    return [this, next = std::move(next)](Outcome outcome) {
        if (outcome != Outcome::Done) return finish(outcome);
        next();
    };
}

void ButtonJob::enter(const std::string& stage) {
    stage_ = stage;
    rowsDone_ = 0;
    if (onChange) onChange(*this);
}

RowProgress ButtonJob::rowProgress() {
    return [this](long rows) {
        if (rows == rowsDone_) return;
        rowsDone_ = rows;
        if (onChange) onChange(*this);
    };
}

void ButtonJob::start() {
    startedMs_ = loop_.now();
    enter("connecting");
    conversation_->connect(then([this] { queryVersions([this] { runTask(); }); }));
}

void ButtonJob::queryVersions(Step next) {
    enter("asking for the versions");
    TAlarmButtonController& c = conversation_->controller();
    // The configurator's order: model, hardware version, software version.
    conversation_->query(dcMODEL, then([this, &c, next = std::move(next)] {
        result_.model = Cp1251ToUtf8(c.Model);
        conversation_->query(dcHardVersion, then([this, &c, next = std::move(next)] {
            result_.hardVersion = Cp1251ToUtf8(c.HardVersion);
            conversation_->query(dcSoftVersion, then([this, &c, next = std::move(next)] {
                result_.softwareBefore = result_.softwareAfter = Cp1251ToUtf8(c.SoftVersion);
                next();
            }));
        }));
    }));
}

void ButtonJob::runTask() {
    switch (plan_.task) {
        case JobTask::Info:
            return finish(Outcome::Done);
        case JobTask::Read:
            enter("reading settings");
            return conversation_->readSettings(result_.settings, rowProgress(),
                                               then([this] { finish(Outcome::Done); }));
        case JobTask::Write:
            enter("writing settings");
            return conversation_->writeSettings(plan_.settings, rowProgress(), then([this] {
                if (!plan_.verify) return finish(Outcome::Done);
                enter("verifying");
                conversation_->readSettings(readBack_, rowProgress(), then([this] {
                    result_.differences = DifferingRows(plan_.settings, readBack_);
                    finish(result_.differences.empty() ? Outcome::Done : Outcome::Refused);
                }));
            }));
        case JobTask::Set:
            enter("writing settings");
            return setRows(0);
    }
}

void ButtonJob::setRows(std::size_t index) {
    if (index == plan_.rows.size()) {
        if (!plan_.save) return finish(Outcome::Done);
        return conversation_->save(then([this] { finish(Outcome::Done); }));
    }
    const TParamRow* row = FindParam(plan_.rows[index]);
    if (row == nullptr) {
        result_.reason = "no setting " + plan_.rows[index];
        return finish(Outcome::Refused);
    }
    conversation_->writeSetting(plan_.settings, *row, then([this, index] {
        rowProgress()(static_cast<long>(index + 1));
        setRows(index + 1);
    }));
}

void ButtonJob::finish(Outcome outcome) {
    result_.outcome = outcome;
    result_.refusedRows = conversation_->refusedRows();
    if (outcome != Outcome::Done && result_.reason.empty()) {
        if (!result_.differences.empty()) {
            result_.reason = "verify failed: the button holds other values";
        } else {
            result_.reason = conversation_->problem();
        }
    }
    result_.elapsedMs = loop_.now() - startedMs_;
    result_.finished = true;
    stage_ = outcome == Outcome::Done ? "done" : "failed";
    if (onChange) onChange(*this);
}

}  // namespace ostrel::production

/*
 * Captures each of the five settings pages for the documentation. For each page it clicks the
 * page's navigation item, lets queued events run, and saves a grab of the whole window as a PNG.
 * Each path is added to the result only after its file is saved, so on a failure the result holds
 * just the earlier pages and error names the step that failed.
 */
#include "configurator/qt/KelmetScreenshots.h"

#include "configurator/qt/KelmetWindow.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QToolButton>

#include <utility>

namespace ostrel {

QStringList WritePageScreenshots(TKelmetWindow& form, const QString& dir, QString& error, const QString& suffix)
{
    QStringList written;
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create the folder %1").arg(dir);
        return written;
    }
    const std::pair<NavBarItem*, const char*> pages[] = {
        {form.InfoOptionItem, "info"},   {form.CommonOptionItem, "common"}, {form.VoiceOptionItem, "voice"},
        {form.GPRSOptionItem, "gprs"},   {form.CSDOptionItem, "csd"},
    };
    QApplication::processEvents();  // start-up work queued by the window runs first
    // The pictures show the window as it is after start, with a work profile and its frame.
    if (form.MainChannelComboBox->count() == 0)
        form.Form().FillMainChannelList();
    if (form.WorkProfileComboBox->currentIndex() < 0)
        form.WorkProfileComboBox->setCurrentIndex(0);
    // The options group's header is clicked before any page item, so the page clicks act on that
    // group.
    form.NavBar->groupHeader(form.OptionGroup)->click();
    for (const auto& [item, name] : pages) {
        item->click();
        // Lets the page switch and its layout finish before the window is grabbed.
        QApplication::processEvents();
        // For example, the GPRS page with the suffix "-en" is saved as kelmet-gprs-en.png inside
        // dir.
        const QString path = QDir(dir).filePath(QStringLiteral("kelmet-%1%2.png").arg(QLatin1String(name), suffix));
        if (!form.grab().save(path, "PNG")) {
            error = QStringLiteral("cannot write %1").arg(path);
            return written;
        }
        written.append(path);
    }
    return written;
}

}  // namespace ostrel

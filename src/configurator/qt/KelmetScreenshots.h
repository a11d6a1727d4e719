#pragma once
// Pictures of the window for the documentation: each settings page, reached through the
// navigation bar as a user would, saved as a PNG.

#include <QString>
#include <QStringList>

namespace ostrel {

class TKelmetWindow;

// Shows each of the five pages in turn and saves the window as DIR/kelmet-<page><suffix>.png (the
// suffix tells the languages apart). Returns the files written; on failure stops and puts the
// reason into error.
QStringList WritePageScreenshots(TKelmetWindow& form, const QString& dir, QString& error,
                                 const QString& suffix = {});

}  // namespace ostrel

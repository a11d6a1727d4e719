// kelmet as a process: it starts offscreen, goes through its five pages with the navigation bar
// and writes a picture of each.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kProgramTimeoutMs = 60000;

TEST(KelmetProgram, WritesAScreenshotOfEachPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess kelmet;
    kelmet.start(QStringLiteral(KELMET_PATH), {QStringLiteral("--screenshots"), dir.path()});
    ASSERT_TRUE(kelmet.waitForFinished(kProgramTimeoutMs)) << "kelmet did not finish";
    EXPECT_EQ(kelmet.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelmet.exitCode(), 0) << kelmet.readAllStandardError().toStdString();

    QList<QImage> pages;
    for (const char* page : {"info", "common", "voice", "gprs", "csd"}) {
        SCOPED_TRACE(page);
        QImage image(dir.filePath(QStringLiteral("kelmet-%1.png").arg(QLatin1String(page))));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 555);
        EXPECT_GE(image.height(), 340);
        pages.append(image);
    }
    // Each picture shows a different page, not the same one five times.
    for (int i = 0; i < pages.size(); ++i)
        for (int j = i + 1; j < pages.size(); ++j)
            EXPECT_NE(pages[i], pages[j]) << i << " and " << j;
}

TEST(KelmetProgram, UnwritableScreenshotFolderIsAClearError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess kelmet;
    kelmet.start(QStringLiteral(KELMET_PATH), {QStringLiteral("--screenshots"), blocker.fileName()});
    ASSERT_TRUE(kelmet.waitForFinished(kProgramTimeoutMs));
    EXPECT_NE(kelmet.exitCode(), 0);
    EXPECT_TRUE(kelmet.readAllStandardError().contains("kelmet: cannot create the folder"));
}

}  // namespace

// Registering the faces stored among the resources, and falling back without them.
#include "design_test_support.h"

#include "platform/app_identity.h"
#include "platform/logger.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace vellory {
namespace {

using FontsTest = test::DesignTest;

TEST_F(FontsTest, FacesHaveTheirNamesAndWeights)
{
    EXPECT_EQ(faceName(Face::instrumentSansSemiBold), "InstrumentSans-SemiBold");
    EXPECT_EQ(faceName(Face::dotoExtraBold), "Doto-ExtraBold");
    EXPECT_EQ(faceFromName(QStringLiteral("InstrumentSans-Medium")), Face::instrumentSansMedium);
    EXPECT_EQ(faceFromName(QStringLiteral("Helvetica")), std::nullopt);
    EXPECT_EQ(faceFor(BodyWeight::regular), Face::instrumentSansRegular);
    EXPECT_EQ(faceFor(BodyWeight::bold), Face::instrumentSansBold);
}

TEST_F(FontsTest, EmptyFoldersLogNoneAndTextFallsBackToTheSystemSans)
{
    QTemporaryDir empty;
    setFontFolders({empty.path()});
    LogCapture log;
    registerFonts();
    EXPECT_TRUE(log.contains(QStringLiteral("Fonts registered: 0 of 0")));
    setFontFolders({});
    // Whatever is registered or not, a face asked for always gives a usable font.
    const QFont font = appFont(Face::instrumentSansBold, 16);
    EXPECT_FALSE(QFontInfo(font).family().isEmpty());
    EXPECT_EQ(font.weight(), QFont::Bold);
}

TEST_F(FontsTest, TheShippedFacesRegisterFromBothFolders)
{
    // The faces live in two folders; a damaged file is counted as found but not registered.
    // The copies stay for the life of the process: registered faces are read from them.
    static QTemporaryDir sans, pixel;
    for (const char *file : {"instrument-sans-latin-400-normal.woff", "instrument-sans-latin-500-normal.woff",
                             "instrument-sans-latin-600-normal.woff", "instrument-sans-latin-700-normal.woff"}) {
        const QString from = resourcePath(QStringLiteral("fonts/instrument-sans/") + QLatin1String(file));
        ASSERT_TRUE(QFile::exists(from)) << "the fonts should be installed by scripts/setup: " << from.toStdString();
        ASSERT_TRUE(QFile::copy(from, QDir(sans.path()).filePath(QLatin1String(file))));
    }
    QFile damaged(QDir(pixel.path()).filePath(QStringLiteral("doto-latin-800-normal.woff")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a font");
    damaged.close();

    setFontFolders({sans.path(), pixel.path()});
    LogCapture log;
    registerFonts();
    setFontFolders({});
    EXPECT_TRUE(log.contains(QStringLiteral("Fonts registered: 4 of 5"))) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(faceRegistered(Face::instrumentSansSemiBold));
    EXPECT_TRUE(QFontInfo(appFont(Face::instrumentSansSemiBold, 13)).family().startsWith(QLatin1String("Instrument Sans")));
}

TEST_F(FontsTest, SizesAreLogicalPixels)
{
    const QFont font = appFont(Face::instrumentSansRegular, 13.65);
    EXPECT_NEAR(QFontInfo(font).pixelSize(), 14, 1);
    EXPECT_NEAR(font.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0, 13.65, 1e-6);
}

// Times, lengths and counts drawn with digits of equal width in our faces, whose digits
// are proportional: texts of one shape take one width.
TEST_F(FontsTest, EqualWidthDigitsGiveTextsOfOneShapeOneWidth)
{
    const struct
    {
        const char *name;
        QString a, b;
    } cases[] = {
        {"times", QStringLiteral("1:11"), QStringLiteral("2:08")},
        {"counters", QStringLiteral("1/4"), QStringLiteral("4/4")},
        {"counts", QStringLiteral("11 connections."), QStringLiteral("20 connections.")},
    };
    const QFont font = appFont(Face::instrumentSansSemiBold, 13);
    const QFontMetricsF metrics(font);
    ASSERT_NE(metrics.horizontalAdvance(QLatin1Char('1')), metrics.horizontalAdvance(QLatin1Char('0')))
        << "the face's own digits are proportional";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(tabularAdvance(metrics, c.a), tabularAdvance(metrics, c.b));
        EqualDigitsLabel a, b;
        a.setFont(font);
        b.setFont(font);
        a.setText(c.a);
        b.setText(c.b);
        EXPECT_EQ(a.sizeHint(), b.sizeHint());
    }
}

} // namespace
} // namespace vellory

// Renaming a demo: the field starts from the name, each rename ends once (saved by Return,
// Enter or the focus leaving, cancelled by Escape), and the ending keys stay in the field.
#include "ui/demos/demo_name_editor.h"

#include "support/printers.h"
#include "ui/design_test_support.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class DemoNameEditorTest : public test::DesignTest
{
};

// Counts the keys that reach it past its children.
class NameEditorHost : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        QWidget::keyPressEvent(event);
    }
};

void loseNameFocus(QLineEdit *field)
{
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
}

TEST_F(DemoNameEditorTest, EachRenameEndsOnceSavedOrCancelled)
{
    NameEditorHost host;
    auto *row = new QHBoxLayout(&host);
    DemoNameEditor editor(&host, row, 15);
    editor.setName(QStringLiteral("Demo 1"));
    host.show();
    QLineEdit *field = editor.field();
    QStringList saved;
    QObject::connect(&editor, &DemoNameEditor::committed, [&](const QString &draft) { saved.append(draft); });

    struct Case
    {
        const char *what;
        std::function<void()> end;
        QStringList saved;
    };
    const Case cases[] = {
        {"Return saves", [&] { QTest::keyClick(field, Qt::Key_Return); }, {"Rough one"}},
        {"Enter saves", [&] { QTest::keyClick(field, Qt::Key_Enter); }, {"Rough one"}},
        {"the focus leaving saves", [&] { loseNameFocus(field); }, {"Rough one"}},
        {"Escape cancels", [&] { QTest::keyClick(field, Qt::Key_Escape); }, {}},
    };
    for (const Case &c : cases) {
        saved.clear();
        editor.start(QStringLiteral("Demo 1"));
        ASSERT_TRUE(editor.renaming()) << c.what;
        EXPECT_EQ(field->text(), QStringLiteral("Demo 1")) << "the draft starts from the name";
        EXPECT_TRUE(editor.label()->isHidden()) << c.what;
        EXPECT_FALSE(field->isHidden()) << c.what;
        field->setText(QStringLiteral("Rough on"));
        QTest::keyClicks(field, QStringLiteral("e"));
        EXPECT_TRUE(editor.renaming()) << "typing goes on renaming";

        host.keys = 0;
        c.end();
        // Hiding the field moves the focus away: that must not save a second time, nor
        // save after Escape.
        loseNameFocus(field);
        EXPECT_EQ(saved, c.saved) << c.what;
        EXPECT_FALSE(editor.renaming()) << c.what;
        EXPECT_FALSE(editor.label()->isHidden()) << c.what;
        EXPECT_TRUE(field->isHidden()) << c.what;
        EXPECT_EQ(host.keys, 0) << c.what << ": the ending key stays in the field";
    }
}

} // namespace
} // namespace vellory

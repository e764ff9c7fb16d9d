#pragma once
// The songs screen's host for tests: no loading view, a plain named detail panel, plain dialogs
// as sheets, and a resort confirmation whose answer goes to `resortAnswer` for the test to give.
#include "ui/songpage/songs_screen.h"

#include <QDialog>
#include <functional>

namespace vellory::test {

class FakeSongsScreenHost final : public SongsScreenHost
{
public:
    explicit FakeSongsScreenHost(std::function<void(bool)> &resortAnswer) : m_resortAnswer(resortAnswer) {}

    QWidget *loadingView() override { return nullptr; }
    QWidget *detailPanel() override
    {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("TestDetailPanel"));
        return panel;
    }
    QDialog *sheet(const QString &name, QWidget *content) override
    {
        auto *sheet = new QDialog;
        sheet->setObjectName(name);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        content->setParent(sheet);
        return sheet;
    }
    QWidget *resortConfirm(std::function<void(bool)> answer) override
    {
        m_resortAnswer = std::move(answer);
        return new QWidget;
    }

private:
    std::function<void(bool)> &m_resortAnswer;
};

} // namespace vellory::test

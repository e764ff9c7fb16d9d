#pragma once
// The yes-or-no sheets: the generic confirm sheet (a bold question, one line, Cancel and an
// action, the action optionally red) and the sheet that confirms taking memos out of the
// app with its "Don't ask again" box. Both share one frame and one button row.
#include "model/app_enums.h"

#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class BrandButton;
class BrandCheckbox;
class BuildText;

class ConfirmSheet : public QWidget
{
    Q_OBJECT
public:
    // `answer` hears true for the action (or Return), false for Cancel (or Esc); the sheet
    // never closes itself.
    ConfirmSheet(const QString &title, const QString &line, const QString &action, const QString &cancel, bool red,
                 std::function<void(bool)> answer, QWidget *parent = nullptr);

    BrandButton *actionButton() const { return m_action; }
    BrandButton *cancelButton() const { return m_cancel; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BuildText *m_title;
    BrandButton *m_cancel;
    BrandButton *m_action;
};

class RemoveConfirmSheet : public QWidget
{
    Q_OBJECT
public:
    RemoveConfirmSheet(AppModel &model, const RemoveRequest &request, QWidget *parent = nullptr);

    QString title() const;
    BrandCheckbox *dontAskBox() const { return m_dontAsk; }
    BrandButton *removeButton() const { return m_remove; }
    BrandButton *cancelButton() const { return m_cancel; }
    // The buttons' work: Remove (writing "Don't ask again" first) and Cancel.
    void remove();
    void cancel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    RemoveRequest m_request;
    BuildText *m_title;
    BrandCheckbox *m_dontAsk;
    BrandButton *m_cancel;
    BrandButton *m_remove;
};

} // namespace vellory

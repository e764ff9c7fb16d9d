#pragma once
// "Share" in the side panels: the memos' recordings are copied into a fresh share folder,
// then a small app menu offers the copies to the desktop: "Show in Files", "Copy" (files
// for a file manager to paste) and "Email…" when a mail program can be started.
#include "library/memo.h"
#include "ui/design/controls/brand_button.h"
#include "ui/menus/brand_menu_item.h"

#include <QList>
#include <QMimeData>
#include <QStringList>

namespace vellory {

class AppModel;

// The menu's rows for these files.
BrandMenuItems shareMenuItems(const QStringList &files);
// Opens that menu under `anchor`; nothing for no files.
void openShareMenu(QWidget *anchor, const QStringList &files);
// The clipboard's copy of files: a URI list and the file managers' copied-files list.
QMimeData *shareCopyData(const QStringList &files);

class ShareButton : public BrandButton
{
    Q_OBJECT
public:
    ShareButton(AppModel &model, QList<Memo> memos, QWidget *parent = nullptr);
    void setMemos(QList<Memo> memos);
    bool preparing() const { return m_preparing; }
    // The copies the last press handed to the menu.
    const QStringList &lastCopies() const { return m_lastCopies; }
    void press();

private:
    void setPreparing(bool preparing);

    AppModel &m_model;
    QList<Memo> m_memos;
    bool m_preparing = false;
    QStringList m_lastCopies;
};

} // namespace vellory

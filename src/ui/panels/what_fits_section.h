#pragma once
// "What fits this?" in a memo's panel: a button while closed; open (the app model's
// whatFitsFor is this memo), the memos that sound closest to it as compact rows, or a line
// saying more shows up with listening. Redrawn when the open memo or the library's memos
// change, not when scores alone arrive.
#include "model/what_fits.h"
#include "ui/panels/panel_texts.h"

#include <QWidget>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace vellory {

class AppModel;

class WhatFitsSection : public QWidget
{
    Q_OBJECT
public:
    WhatFitsSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent = nullptr);
    bool isOpen() const { return m_open; }
    // The entries of the open list as last drawn.
    const QList<WhatFitsEntry> &entries() const { return m_entries; }
    QAbstractButton *openButton() const { return m_button; }

    static constexpr char kEmptyLine[] = "Nothing close enough yet. More shows up as I listen.";

private:
    void follow();
    void rebuild();

    AppModel &m_model;
    QString m_memoID;
    PanelTexts m_texts;
    QVBoxLayout *m_column;
    std::optional<bool> m_shownOpen;
    bool m_open = false;
    QList<WhatFitsEntry> m_entries;
    QAbstractButton *m_button = nullptr;
};

} // namespace vellory

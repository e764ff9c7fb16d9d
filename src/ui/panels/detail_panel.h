#pragma once
// The side panel's host and the two panels it shows by the app model's detail: a memo's
// panel (its song, facts, chips, chapters and notes) and a song's panel (its facts, vibe,
// lyrics and notes). While the detail empties, the host keeps drawing the last one it showed.
#include "model/app_enums.h"
#include "ui/panels/panel_texts.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace vellory {

class AppModel;
class Fact;
struct Memo;

class DetailPanel : public QWidget
{
    Q_OBJECT
public:
    // `helpFinish` makes the panel of help to finish a song.
    DetailPanel(AppModel &model, PanelTexts texts, std::function<QWidget *(const QUuid &songID)> helpFinish,
                QWidget *parent = nullptr);
    const std::optional<Detail> &last() const { return m_last; }
    QWidget *content() const { return m_content; }

private:
    void follow();

    AppModel &m_model;
    PanelTexts m_texts;
    std::function<QWidget *(const QUuid &)> m_helpFinish;
    std::optional<Detail> m_last;
    std::optional<Detail> m_built;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
};

class MemoDetail : public QWidget
{
    Q_OBJECT
public:
    MemoDetail(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent = nullptr);
    Fact *fact(const QString &label) const;
    QPlainTextEdit *notesEditor() const { return m_notes; }
    QWidget *chips() const { return m_chips; }
    QList<QAbstractButton *> chapterRows() const;
    static QString keyText(const std::optional<QString> &key);
    static QString tempoText(const std::optional<int> &bpm);

private:
    void refresh();

    AppModel &m_model;
    QString m_memoID;
    PanelTexts m_texts;
    QLabel *m_title;
    QList<Fact *> m_facts;
    QVBoxLayout *m_column;
    QWidget *m_chips = nullptr;
    QWidget *m_chapters = nullptr;
    int m_chipsAt = 0;
    QStringList m_chipTexts;
    QList<double> m_chapterStarts;
    QPlainTextEdit *m_notes;
};

class SongDetailPanel : public QWidget
{
    Q_OBJECT
public:
    SongDetailPanel(AppModel &model, const QUuid &songID, PanelTexts texts, QWidget *parent = nullptr);
    Fact *fact(const QString &label) const;
    QLineEdit *vibeField() const { return m_vibe; }
    QPlainTextEdit *lyricsEditor() const { return m_lyrics; }
    QPlainTextEdit *notesEditor() const { return m_notes; }
    QAbstractButton *exportButton() const { return m_export; }
    // A vibe is one word: what comes before the first space.
    static QString oneWordVibe(const QString &typed);

private:
    void refresh();

    AppModel &m_model;
    QUuid m_songID;
    PanelTexts m_texts;
    QLabel *m_name;
    QLabel *m_count;
    QList<Fact *> m_facts;
    QLineEdit *m_vibe;
    QPlainTextEdit *m_lyrics;
    QPlainTextEdit *m_notes;
    QAbstractButton *m_export;
};

} // namespace vellory

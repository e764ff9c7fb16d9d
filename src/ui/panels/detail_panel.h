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
class BrandEditor;
class BrandField;
class Fact;
class FinishedControl;
class GoodBitsSection;
class HeardInMemoSection;
class Player;
class ShareButton;
class WaveformTrack;
class WhatFitsSection;
struct Memo;
struct SongFacts;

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
    QPlainTextEdit *notesEditor() const;
    QWidget *chips() const { return m_chips; }
    QList<QAbstractButton *> chapterRows() const;
    WaveformTrack *waveform() const { return m_wave; }
    GoodBitsSection *goodBits() const { return m_goodBits; }
    WhatFitsSection *whatFits() const { return m_whatFits; }
    HeardInMemoSection *heard() const { return m_heard; }
    ShareButton *shareButton() const { return m_share; }
    static QString keyText(const std::optional<QString> &key);
    static QString tempoText(const std::optional<int> &bpm);

private:
    void refresh();
    void followPlayer();
    void refreshWaveform(const Memo &memo);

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
    WaveformTrack *m_wave;
    bool m_waveAsked = false;
    Player *m_player = nullptr;
    GoodBitsSection *m_goodBits;
    WhatFitsSection *m_whatFits;
    HeardInMemoSection *m_heard;
    BrandEditor *m_notes;
    ShareButton *m_share;
};

// The song's facts in its panel: memos and length, first and last, keys and tempo, and where
// its memos live, as one element for screen readers.
class SongFactsSection : public QWidget
{
    Q_OBJECT
public:
    SongFactsSection(PanelTexts texts, QWidget *parent = nullptr);
    void setFacts(const SongFacts &facts);
    Fact *fact(const QString &label) const;

private:
    PanelTexts m_texts;
    QList<Fact *> m_facts;
};

class SongDetailPanel : public QWidget
{
    Q_OBJECT
public:
    SongDetailPanel(AppModel &model, const QUuid &songID, PanelTexts texts, QWidget *parent = nullptr);
    Fact *fact(const QString &label) const;
    QLineEdit *vibeField() const;
    QPlainTextEdit *lyricsEditor() const;
    QPlainTextEdit *notesEditor() const;
    QLabel *nameLabel() const { return m_name; }
    QAbstractButton *exportButton() const { return m_export; }
    ShareButton *shareButton() const { return m_share; }
    // A vibe is one word: what comes before the first space.
    static QString oneWordVibe(const QString &typed);

private:
    void refresh();

    AppModel &m_model;
    QUuid m_songID;
    PanelTexts m_texts;
    QLabel *m_name;
    QLabel *m_count;
    SongFactsSection *m_facts;
    FinishedControl *m_finished;
    BrandField *m_vibe;
    BrandEditor *m_lyrics;
    BrandEditor *m_notes;
    QAbstractButton *m_export;
    ShareButton *m_share;
};

} // namespace vellory

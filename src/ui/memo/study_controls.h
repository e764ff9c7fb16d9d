#pragma once
// The memo screen's right column of study tools for one memo: the loop the player repeats
// (with a button to clear it), a Reset button once the sound was changed, the Speed, Pitch and
// Varispeed sliders, the choice of what to hear (All, Voice only, No voice) and what listening
// heard in the memo. It keeps no state: each refresh reads the player and the model.
#include "library/memo.h"
#include "playback/study_sound.h"
#include "songs/musical_key.h"

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class Player;
class StudySlider;

// A row of segments, one chosen, each clicked segment handing back its index.
class StudySegments : public QWidget
{
    Q_OBJECT

public:
    StudySegments(QStringList titles, QString label, std::function<void(int)> choose, QWidget *parent = nullptr);
    void setSelected(int index);
    int selected() const { return m_selected; }
    QList<QWidget *> segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_titles;
    QString m_label;
    int m_selected = 0;
    QList<QWidget *> m_segments;
};

// "A minor", "92 bpm", then the shown labels: what the Heard block lists, in order.
QStringList studyHeardItems(const std::optional<QString> &key, const std::optional<int> &bpm, const QStringList &labels);

class StudyControls : public QWidget
{
    Q_OBJECT

public:
    StudyControls(AppModel &model, const Memo &memo, QWidget *parent = nullptr);

    void setMemo(const Memo &memo);
    // Everything; `live`: only what follows the player (loop, Reset, sliders, sound choice),
    // the memo's key and what was heard kept from the last full refresh.
    void refresh(bool live = false);

    // What the column shows now (tests and checks read these).
    bool loopShown() const;
    QString loopText() const;
    bool resetShown() const;
    StudySlider *slider(int index) const { return m_sliders.value(index); }
    StudySegments *soundChoice() const { return m_sound; }
    bool needsStemsShown() const;
    QStringList heardShown() const { return m_heard; }
    // The line shown in place of what was heard: still listening, or the recording is damaged.
    QString heardLine() const;
    QWidget *loopClearButton() const { return m_loopClear; }
    QWidget *resetButton() const;

private:
    bool holdsMemo() const;
    StudySound currentSound() const;
    void changeSound(const std::function<StudySound(const StudySound &)> &change);
    void chooseMode(int index);
    void rebuildHeard(const QStringList &items);

    AppModel &m_model;
    Memo m_memo;
    QWidget *m_loopBlock;
    QLabel *m_loopLabel;
    QWidget *m_loopPill;
    QWidget *m_loopClear;
    QWidget *m_resetRow;
    BrandButton *m_reset;
    QList<StudySlider *> m_sliders;
    QWidget *m_soundBlock = nullptr;
    StudySegments *m_sound = nullptr;
    QLabel *m_needsStems = nullptr;
    QWidget *m_heardBlock;
    QWidget *m_heardChips;
    QLabel *m_stillListening;
    QStringList m_heard;
    bool m_heardBuilt = false;
    bool m_damaged = false;
    std::optional<MusicalKey> m_key;
};

// The real player behind the model's player, when the app runs one (stems, skips).
Player *studyRealPlayer(AppModel &model);

} // namespace vellory

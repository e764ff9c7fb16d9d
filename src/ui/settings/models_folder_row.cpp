/*
 * Shows the chosen models folder, the models found on disk and the choice of speech model. Data
 * goes round in one direction: the folder panel and the choice buttons just store a setting, the
 * Defaults change signal calls refresh, and refresh reads the places again and rebuilds the lines.
 * The widgets of the constructor stay for the row's life, while the model lines and speech choices
 * are replaced at each refresh.
 */
#include "ui/settings/models_folder_row.h"

#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/settings/choice_button.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace vellory {

namespace {

const QString kNoFolder = QStringLiteral("No folder chosen");
const QString kNoModels = QStringLiteral("No models found yet.");
const QString kFolderRefused = QStringLiteral("Other people on this computer can change this folder, so Vellory leaves it alone.");

QLabel *modelsRowText(const QString &text, Face face, double points, double opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(face, points * interfaceScale()));
    keepColour(label, QPalette::WindowText, Theme::ink, opacity);
    return label;
}

// Takes the items over as children of the new row, so they may be made without a parent. The
// stretch at the end keeps them together on the left.
QWidget *modelsRowLine(QWidget *parent, std::initializer_list<QWidget *> items, int spacing)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items) {
        item->setParent(row);
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return row;
}

// The chosen folder as the user knows it: "~/Models" under the home folder.
QString shownFolder(const QString &folder)
{
    if (folder.isEmpty())
        return kNoFolder;
    const QString home = QDir::homePath();
    // The slash is part of the test so that a sibling folder does not match: with the home
    // "/home/me", "/home/me/Models" becomes "~/Models" and "/home/me2/Models" stays whole. The
    // home folder itself becomes "~".
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

} // namespace

QString ModelsFolderRow::foundLine(const ml::FoundModel &model)
{
    // The C locale keeps the format the same in any system language. SI units count in thousands,
    // so 153000000 bytes read "153 MB".
    const QString size = QLocale::c().formattedDataSize(model.bytes, 0, QLocale::DataSizeSIFormat);
    return model.repoId + QStringLiteral(" · ") + size + QStringLiteral(" · ") + model.place;
}

QString ModelsFolderRow::speechChoiceTitle(const QString &repoId)
{
    // The part after the last slash, then the part after its last dash: "openai/whisper-tiny"
    // gives "whisper-tiny", then "tiny". A name without a dash is kept whole. An empty id stays
    // empty, which is why the first letter is touched only after the check.
    QString size = repoId.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), -1);
    if (!size.isEmpty())
        size[0] = size[0].toUpper();
    return size;
}

ModelsFolderRow::ModelsFolderRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings:models"));
    filmMark(this, objectName());
    // The scale is read once and built into the fonts and widths. SettingsContent makes the whole
    // page again when the scale changes, so the row does not listen for it.
    const double s = interfaceScale();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(6 * s));

    QLabel *title = modelsRowText(QStringLiteral("Models folder"), Face::instrumentSansSemiBold, 13, 1.0, this);
    // A long path is shortened in the middle so that the button beside it stays in the window.
    m_folder = new ElidedLabel(QString(), Qt::ElideMiddle, this);
    m_folder->setFont(appFont(Face::instrumentSansRegular, 13 * s));
    keepColour(m_folder, QPalette::WindowText, Theme::ink, 0.75);
    m_folder->setObjectName(QStringLiteral("settings:modelsFolder"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Made without a parent; modelsRowLine gives it one.
    m_choose = new BrandButton(QStringLiteral("Choose…"), BrandButton::Style::secondary, true);
    m_choose->setObjectName(QStringLiteral("settings:chooseModelsFolder"));
    m_choose->setToolTip(QStringLiteral("Choose a folder that holds models you downloaded yourself"));
    connect(m_choose, &QAbstractButton::clicked, this, &ModelsFolderRow::openPanel);
    column->addWidget(modelsRowLine(this, {title, m_folder, m_choose}, int(10 * s)));

    m_refused = modelsRowText(kFolderRefused, Face::instrumentSansRegular, 12, 0.7, this);
    m_refused->setWordWrap(true);
    m_refused->setFixedWidth(int(440 * s));
    m_refused->hide();
    column->addWidget(m_refused);

    QLabel *help = modelsRowText(QStringLiteral("Vellory never downloads a model by itself. It looks in its own files, in the "
                                          "Hugging Face cache, then in this folder."),
                           Face::instrumentSansRegular, 12, 0.7, this);
    help->setWordWrap(true);
    help->setFixedWidth(int(440 * s));
    column->addWidget(help);

    m_models = new QWidget(this);
    m_models->setObjectName(QStringLiteral("settings:modelsFound"));
    m_modelLines = new QVBoxLayout(m_models);
    m_modelLines->setContentsMargins(0, int(2 * s), 0, int(2 * s));
    m_modelLines->setSpacing(int(2 * s));
    column->addWidget(m_models);

    m_speech = new QWidget(this);
    auto *speech = new QHBoxLayout(m_speech);
    speech->setContentsMargins(0, 0, 0, 0);
    speech->setSpacing(int(10 * s));
    column->addWidget(m_speech);

    // The one link from a stored choice back to the row. Neither the panel nor the choice buttons
    // call refresh themselves, so a setting changed elsewhere is shown in the same way.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(ml::kModelsFolderKey) || key == QLatin1String(ml::kSpeechModelKey))
            refresh();
    });
    // Comes last because refresh writes into the widgets made above.
    refresh();
}

QStringList ModelsFolderRow::shownModels() const
{
    QStringList lines;
    // Direct children are enough, since refresh gives each line m_models itself as its parent.
    for (QLabel *label : m_models->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        lines.append(label->text());
    return lines;
}

QFileDialog *ModelsFolderRow::panel() const { return m_panel; }

void ModelsFolderRow::refresh()
{
    // Read once and used for the folder line, the check and the search, so that all three speak of
    // the same places.
    const ml::HubModelPlaces places = ml::currentHubModelPlaces();
    m_folder->setFullText(shownFolder(places.chosenFolder));
    m_folder->setToolTip(places.chosenFolder);
    // What others may change, from the chosen folder or the hub cache down, is named.
    const QString unsafe = ml::unsafeModelPath(places);
    // canonicalFilePath resolves links and gives an empty string for a folder that does not exist.
    // In that case a non-empty unsafe path cannot match, and the text that names the path is used.
    const QString chosenRoot = places.chosenFolder.isEmpty() ? QString() : QFileInfo(places.chosenFolder).canonicalFilePath();
    if (!unsafe.isEmpty())
        m_refused->setText(unsafe == chosenRoot ? kFolderRefused
                                                : QStringLiteral("Other people on this computer can change %1, so Vellory "
                                                                 "leaves it alone.")
                                                      .arg(shownFolder(unsafe)));
    m_refused->setVisible(!unsafe.isEmpty());

    // Plain labels can be deleted at once, and a deleted widget leaves its layout by itself. The
    // choice buttons further down need more care.
    for (QLabel *old : m_models->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        delete old;
    const std::vector<ml::FoundModel> found = ml::foundHubModels(places);
    if (found.empty())
        m_modelLines->addWidget(modelsRowText(kNoModels, Face::instrumentSansRegular, 12, 0.7, m_models));
    for (const ml::FoundModel &model : found)
        m_modelLines->addWidget(modelsRowText(foundLine(model), Face::instrumentSansRegular, 12, 1.0, m_models));

    // A speech model is chosen among those found; a choice button's own click may be what
    // brought us here, so the old ones go once it is done.
    for (ChoiceButton *old : std::as_const(m_speechChoices)) {
        // Hidden now, because deletion waits for the event loop and the old button would otherwise
        // be seen beside the new ones.
        old->hide();
        old->deleteLater();
    }
    m_speechChoices.clear();
    auto *speech = static_cast<QHBoxLayout *>(m_speech->layout());
    // takeAt hands over the layout item but not its widget, so the heading label is deleted
    // separately. A stretch has no widget. Choice buttons are passed over here, as deleteLater
    // already has them.
    while (QLayoutItem *item = speech->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && !qobject_cast<ChoiceButton *>(widget))
            delete widget;
        delete item;
    }
    const QString chosen = ml::chosenSpeechModel();
    bool anySpeech = false;
    for (const ml::FoundModel &model : found) {
        if (!ml::speechModels().contains(model.repoId))
            continue;
        // The heading is made with the first match, so a list without speech models gets none and
        // the whole line is hidden below.
        if (!anySpeech)
            speech->addWidget(modelsRowText(QStringLiteral("Words heard by"), Face::instrumentSansSemiBold, 13, 1.0, m_speech));
        anySpeech = true;
        auto *choice = new ChoiceButton(speechChoiceTitle(model.repoId), model.repoId == chosen, nullptr, m_speech);
        choice->setAccessibleName(QStringLiteral("Words heard by ") + speechChoiceTitle(model.repoId));
        choice->setToolTip(model.repoId);
        // The id is copied into the lambda, since the list of found models ends with this call.
        // The mark moves when the stored setting brings refresh round again.
        connect(choice, &QAbstractButton::clicked, this, [repoId = model.repoId] {
            Defaults::shared().setValue(QString::fromLatin1(ml::kSpeechModelKey), repoId);
        });
        m_speechChoices.append(choice);
        speech->addWidget(choice);
    }
    // The loop that emptied the layout took the old stretch as well.
    speech->addStretch(1);
    m_speech->setVisible(anySpeech);
    adjustSize();
}

void ModelsFolderRow::openPanel()
{
    // One panel at a time. The panel deletes itself when closed, which turns this QPointer null
    // and lets the next click open a new one.
    if (m_panel)
        return;
    const QString chosen = Defaults::shared().stringValue(QString::fromLatin1(ml::kModelsFolderKey));
    auto *panel = new QFileDialog(window(), QStringLiteral("Choose a models folder"),
                                  chosen.isEmpty() ? QDir::homePath() : chosen);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setOption(QFileDialog::ReadOnly, true);
    panel->setFileMode(QFileDialog::Directory);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    // Sent when a folder is accepted; cancelling stores nothing. cleanPath drops a trailing slash
    // and resolves dots, so "/home/me/x/../Models/" is stored as "/home/me/Models".
    connect(panel, &QFileDialog::fileSelected, this, [](const QString &folder) {
        Defaults::shared().setValue(QString::fromLatin1(ml::kModelsFolderKey), QDir::cleanPath(folder));
    });
    m_panel = panel;
    // open() returns at once, so the choice arrives through the signal above rather than as a
    // result here.
    panel->open();
}

} // namespace vellory

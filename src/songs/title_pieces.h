#pragma once
// A memo title read into name pieces with roles: idea, part, take, vibe, sound, key and
// tempo (never song). Pure; any thread.
#include "songs/name_pieces.h"
#include "songs/title_words.h"

namespace vellory::TidyNamer {

QList<Piece> readTitle(const QString &title, const QSet<QString> &keep, const Splitter &splitter);
// Without spell fixes.
QList<Piece> readTitle(const QString &title, const QSet<QString> &keep);

} // namespace vellory::TidyNamer

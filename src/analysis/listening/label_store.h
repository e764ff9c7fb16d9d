#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The sound labels of every memo, kept in "labels.json" in the data folder.
namespace LabelStore {

using Labels = QMap<QString, QStringList>; // memo id to its labels, in the labeler's order

struct File
{
    int version = 2;
    Labels labels;

    bool operator==(const File &) const = default;
    // Both keys required; other keys are ignored.
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &File::version), json::member("labels", &File::labels));
    }
};

inline constexpr char kFileName[] = "labels.json";

// Writes labels.json (version 2) atomically; a failure is logged, never reported.
void save(const Labels &labels);

// The labels read from labels.json: empty for a missing, unreadable or undecodable file
// or another version (one that is there is set aside as every state file is). "Claps" reads
// as "Perc" and a label already in a memo's list is dropped.
Labels load();

} // namespace LabelStore

} // namespace vellory

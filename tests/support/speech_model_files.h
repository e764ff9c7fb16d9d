#pragma once
// A speech model's files, a few bytes each, for tests that only look at what a folder holds:
// nothing is loaded from them.
#include <QDir>
#include <QFile>
#include <QString>

namespace vellory::test {

inline bool writeSpeechModelFiles(const QString &folder, int bytesEach = 1000)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const char *name : {"config.json", "generation_config.json", "preprocessor_config.json", "vocab.json", "merges.txt",
                             "added_tokens.json", "model.safetensors"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytesEach, 'x')) != bytesEach)
            return false;
    }
    return true;
}

} // namespace vellory::test

#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QSaveFile;

namespace tessaro {

// Replaces a file so that it is never left cut off: the bytes go to a temporary
// file beside it, every write is checked and the data is on the disk before the
// temporary file takes the file's name. On any failure (a full disk, a file size
// limit, a folder that cannot be written) the previous file is left as it was, no
// temporary file stays, and EFileError names the file and the reason.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

struct TFileContent {
    QString fileName;
    QByteArray bytes;
};

// Replaces several files together (a chart and its ghost picture): every file is
// written completely first, and only then do they take their names, so a failed
// write changes none of them. Should a later one fail to take its name after an
// earlier one did, the earlier files are put back where the system allows
// (hard links), and EFileError is raised as well.
void writeFilesAtomically(const std::vector<TFileContent>& files);

// One file of such a save, written completely to its temporary file (and on the
// disk) but not yet in its place, so that it can be written on another thread
// while the next file is made. Dropped uncommitted, it leaves nothing behind.
class TWrittenFile {
public:
    TWrittenFile(const QString& fileName, const QByteArray& bytes); // EFileError on failure
    TWrittenFile(TWrittenFile&&) noexcept;
    TWrittenFile& operator=(TWrittenFile&&) noexcept;
    ~TWrittenFile();

private:
    friend void commitFiles(std::vector<TWrittenFile>& files);
    std::unique_ptr<QSaveFile> file_;
};

// Puts written files in their places, as writeFilesAtomically does.
void commitFiles(std::vector<TWrittenFile>& files);

} // namespace tessaro

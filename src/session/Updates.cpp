/*
 * Reads, checks and writes the small XML files that record installed versions and pending
 * downloads. parseXml turns bytes into a TXmlElement tree, and xmlBytes writes such a tree back;
 * attribute order is kept, while text and comments are dropped. finishUpdateCheck stores the
 * downloaded feed, moves the due date of the next check forward, and compares the installed
 * release with the ones the feed offers. applyPendingUpdates runs each pending entry through
 * checkEntry, which confines its paths through allowedPath, before the checked bytes are copied
 * and recorded in the version file.
 */
#include "Updates.h"

#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/SettingsStore.h"
#include "core/Translation.h"
#include "files/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace tessaro {

namespace {

const QString kVersionFile = QStringLiteral("CurrentVersion.xml");
const QString kPendingFile = QStringLiteral("updates.xml");
const QString kFeedFile = QStringLiteral("WebUpdates.xml");

// Nesting deeper than any of these small files needs.
constexpr int kMaxXmlDepth = 32;

// An XML element with its attributes in document order; enough of a document
// model for the version, feed and pending files.
struct TXmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    std::vector<TXmlElement> children;

    // Returns the first direct child with that name; deeper elements are not searched.
    const TXmlElement* child(const QString& n) const
    {
        for (const TXmlElement& c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    // The non-const overload reuses the const search, so both always find the same child.
    TXmlElement* child(const QString& n) { return const_cast<TXmlElement*>(std::as_const(*this).child(n)); }
    bool has(const QString& a) const { return attributes.hasAttribute(a); }
    QString text(const QString& a) const { return attributes.value(a).toString(); }
    // An existing attribute is replaced where it stands, so its position in the written file stays
    // the same; a new one is appended at the end.
    void set(const QString& a, const QString& value)
    {
        for (QXmlStreamAttribute& at : attributes)
            if (at.qualifiedName() == a) {
                at = QXmlStreamAttribute(a, value);
                return;
            }
        attributes.append(a, value);
    }
};

// Every parse or number error in this file ends here as an EFileError naming the file, so callers
// catch one type.
[[noreturn]] void refuse(const QString& fileName, const QString& why)
{
    throw EFileError(tessaro::tr("The file \"%1\" cannot be read: %2").arg(fileName, why));
}

// The root element of a document. Document types and entities are refused: none
// of these files has them, and they could make a small file expand without bound.
TXmlElement parseXml(const QByteArray& bytes, const QString& fileName)
{
    QXmlStreamReader xml(bytes);
    std::vector<TXmlElement> open;
    TXmlElement root;
    bool rootSeen = false;
    // Each open element waits on the stack until its end tag, then becomes a child of the element
    // below it; the last element to close is the root.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // refuse never returns, so these cases do not fall through into StartElement.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            refuse(fileName, tessaro::tr("it declares a document type or an entity."));
        case QXmlStreamReader::StartElement: {
            // The stack holds the open elements, so this limits nesting to 32 levels before
            // anything deeper is built.
            if (open.size() >= size_t(kMaxXmlDepth))
                refuse(fileName, tessaro::tr("its elements are nested too deeply."));
            TXmlElement e;
            e.name = xml.name().toString();
            e.attributes = xml.attributes();
            open.push_back(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement: {
            TXmlElement done = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                root = std::move(done);
                rootSeen = true;
            } else {
                open.back().children.push_back(std::move(done));
            }
            break;
        }
        default:
            break;
        }
    }
    // A malformed document stops the loop with an error, which is reported here with its line
    // number rather than returning a partial tree.
    if (xml.hasError())
        refuse(fileName, tessaro::tr("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (!rootSeen)
        refuse(fileName, tessaro::tr("it holds no element."));
    return root;
}

void writeElement(QXmlStreamWriter& w, const TXmlElement& e)
{
    w.writeStartElement(e.name);
    w.writeAttributes(e.attributes);
    for (const TXmlElement& c : e.children)
        writeElement(w, c);
    w.writeEndElement();
}

QByteArray xmlBytes(const TXmlElement& root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The output is indented by two spaces per level; only element names, attributes and nesting
    // are written.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    writeElement(w, root);
    w.writeEndDocument();
    return out;
}

int32_t wholeNumber(const TXmlElement& e, const QString& attribute, const QString& fileName)
{
    bool ok = false;
    // Surrounding spaces are allowed: " 6 " gives 6, while "6.1" or an empty or missing attribute
    // is refused.
    const int32_t n = e.text(attribute).trimmed().toInt(&ok);
    if (!ok)
        refuse(fileName, tessaro::tr("\"%1\" of \"%2\" is not a whole number.").arg(e.text(attribute), attribute));
    return n;
}

// Strictly below the folder.
bool inside(const QString& path, const QString& folder)
{
    // A trailing slash is added before the prefix test, so "/data/helpx/a" is not inside
    // "/data/help", and the folder itself does not count as inside.
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The path a pending entry names, resolved against the version folder when
// relative and with symbolic links followed; empty when it climbs with "..", is
// a link itself, or leads outside every allowed folder.
QString allowedPath(const QString& given, const TPendingFolders& folders)
{
    if (given.isEmpty())
        return {};
    const QString unified = QDir::fromNativeSeparators(given);
    // Any ".." segment is refused before cleaning, because cleanPath would otherwise resolve it
    // silently.
    if (unified.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    // A relative path is taken from the version folder: "help/de.qch" under "/usr/lib/tessaro/"
    // becomes "/usr/lib/tessaro/help/de.qch"; the doubled slash is removed by cleanPath.
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(unified) ? unified
                                                                       : folders.versionFolder + QLatin1Char('/') + unified);
    if (QFileInfo(path).isSymLink())
        return {};
    // The deepest folder on the way that exists decides where links lead.
    QString existing = QFileInfo(path).absolutePath();
    // The walk climbs parent folders until one exists and stops at the root, so a destination in a
    // folder not yet made can still be resolved.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    // Only the existing part can be made canonical; the part not yet made is appended as written.
    // For example, "/opt/t/pal/new/x.pal" with only "/opt/t" existing becomes canonical("/opt/t")
    // + "/pal/new/x.pal".
    const QString resolved = QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + QLatin1Char('/')
                                             + path.mid(existing.size()));
    for (const QString& folder : folders.allowed) {
        // Allowed folders are made canonical too, so links on either side compare alike; an empty
        // or missing folder gives an empty path and matches nothing.
        const QString real = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty() && inside(resolved, real))
            return resolved;
    }
    return {};
}

struct TPendingEntry {
    QString source, destination;
    QByteArray bytes; // the file as checked
};

// Checks one entry of "updates.xml": the paths, the size and the hash. A file
// that does not match what the feed promised is deleted. Returns the message
// when the entry is refused.
QString checkEntry(const TXmlElement& e, const TPendingFolders& folders, TPendingEntry& out)
{
    // The label shown in messages is the palette's Name, or the help's Language when there is no
    // Name.
    const QString label = e.has(QStringLiteral("Name")) ? e.text(QStringLiteral("Name")) : e.text(QStringLiteral("Language"));
    out.source = allowedPath(e.text(QStringLiteral("Source")), folders);
    out.destination = allowedPath(e.text(QStringLiteral("Destination")), folders);
    if (out.source.isEmpty() || out.destination.isEmpty())
        return tessaro::tr("Update \"%1\" was not installed: its file or its destination lies outside Tessaro's folders.")
            .arg(label);
    const QFileInfo file(out.source);
    if (!file.isFile())
        return tessaro::tr("Update \"%1\" was not installed: the file \"%2\" is missing.").arg(label, out.source);
    bool sizeOk = false;
    const qint64 size = e.text(QStringLiteral("Size")).toLongLong(&sizeOk);
    const QByteArray hash = QByteArray::fromHex(e.text(QStringLiteral("SHA256")).toLatin1());
    // A SHA-256 digest has 32 bytes, so a missing, short or non-hex checksum fails here, just like
    // a missing or non-numeric size.
    if (!sizeOk || hash.size() != 32)
        return tessaro::tr("Update \"%1\" was not installed: no size and checksum are given for it.").arg(label);
    // The file is read only after its size matches, so an oversized file is never loaded; the
    // bytes kept in out.bytes are the ones that are hashed and later written.
    bool matches = file.size() == size;
    if (matches) {
        try {
            out.bytes = readDataFile(out.source);
        } catch (const ETessaroError& err) {
            return tessaro::tr("Update \"%1\" was not installed: %2").arg(label, err.message());
        }
        matches = QCryptographicHash::hash(out.bytes, QCryptographicHash::Sha256) == hash;
    }
    // A size or hash mismatch deletes the source file; a read error returns earlier and leaves the
    // file where it is.
    if (!matches) {
        QFile::remove(out.source);
        return tessaro::tr("Update \"%1\" was not installed: the downloaded file is damaged and was deleted.")
            .arg(label);
    }
    // An empty string means the entry passed and out holds both resolved paths and the checked
    // bytes.
    return {};
}

// The returned pointer points into parent.children, so it stays valid only until another child is
// added to that same parent.
TXmlElement* ensureChild(TXmlElement& parent, const QString& name)
{
    if (TXmlElement* c = parent.child(name))
        return c;
    parent.children.push_back(TXmlElement{name, {}, {}});
    return &parent.children.back();
}

} // namespace

QString TVersionInfo::numbers() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Release);
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QString versionFolder(const QString& installPath)
{
    // The result always ends in "/", so callers append file names straight to it.
    const QString own = QDir::cleanPath(installPath) + QLatin1Char('/');
    if (QFileInfo::exists(own + kVersionFile))
        return own;
    // For example, "/usr/bin" without a version file gives "/usr/lib/tessaro/".
    return QDir::cleanPath(own + QStringLiteral("../lib/tessaro")) + QLatin1Char('/');
}

TVersionInfo installedVersionFrom(const QByteArray& xml, const QString& fileName, TVersionInfo fallback)
{
    const TXmlElement root = parseXml(xml, fileName);
    // Only a direct child of the root is read; without it, the fallback is returned unchanged,
    // Name included.
    if (const TXmlElement* p = root.child(QStringLiteral("ProgramRelease"))) {
        fallback.Major = wholeNumber(*p, QStringLiteral("Major"), fileName);
        fallback.Minor = wholeNumber(*p, QStringLiteral("Minor"), fileName);
        fallback.Release = wholeNumber(*p, QStringLiteral("Release"), fileName);
    }
    return fallback;
}

std::optional<TVersionInfo> offeredRelease(const QByteArray& feed, const TVersionInfo& installed,
                                           const QString& programName)
{
    const QString fileName = kFeedFile;
    const TXmlElement root = parseXml(feed, fileName);
    std::optional<TVersionInfo> offered;
    const TXmlElement* installers = root.child(QStringLiteral("Installers"));
    if (!installers)
        return offered;
    // Every entry must carry whole Major, Minor and Release numbers, or the whole feed is refused.
    for (const TXmlElement& e : installers->children) {
        TVersionInfo v;
        v.Name = programName;
        v.Major = wholeNumber(e, QStringLiteral("Major"), fileName);
        v.Minor = wholeNumber(e, QStringLiteral("Minor"), fileName);
        v.Release = wholeNumber(e, QStringLiteral("Release"), fileName);
        v.URL = e.text(QStringLiteral("URL"));
        v.Filename = e.text(QStringLiteral("Filename"));
        // With 6.1.0 installed, 6.2.0 and 6.1.3 are newer, while 6.0.9 and 7.0.0 are not offered.
        // A later match overwrites an earlier one, so the order 6.2.0 then 6.1.3 offers 6.1.3.
        const bool newer = v.Minor > installed.Minor || (v.Minor == installed.Minor && v.Release > installed.Release);
        if (v.Major == installed.Major && newer)
            offered = v;
    }
    return offered;
}

TUpdateCheckResult finishUpdateCheck(const std::optional<QByteArray>& feed, const QString& dataFolder,
                                     const QString& installPath, const QString& programName, TRegistry* general,
                                     const QDateTime& now)
{
    TUpdateCheckResult r;
    const QString feedFile = QDir(dataFolder).filePath(kFeedFile);
    // A failed download removes any stale feed file and returns with connected false, leaving the
    // due date as it was.
    if (!feed) {
        QFile::remove(feedFile);
        return r;
    }
    r.connected = true;
    try {
        writeFileAtomically(feedFile, *feed);
    } catch (const ETessaroError& e) {
        r.error = e.message();
        return r;
    }
    // The due date moves forward only after the feed has been written, and before the version file
    // is looked at, so a check counts as done even when no comparison follows.
    if (general)
        general->WriteDate(QStringLiteral("CheckForUpdatesDate"), dateTimeToDays(now) + kDaysBetweenChecks);

    const QString versionFile = versionFolder(installPath) + kVersionFile;
    if (!QFileInfo::exists(versionFile))
        return r;
    r.versionFileFound = true;
    // A version file that cannot be read still lets the feed file be removed below; error then
    // holds the message.
    try {
        r.installed = installedVersionFrom(readDataFile(versionFile), versionFile);
        r.installed.Name = programName;
        r.offered = offeredRelease(*feed, r.installed, programName);
    } catch (const ETessaroError& e) {
        r.error = e.message();
    }
    if (!QFile::remove(feedFile))
        r.note = tessaro::tr("Not deleted");
    return r;
}

TPendingResult applyPendingUpdates(const TPendingFolders& folders)
{
    TPendingResult r;
    const QString pendingFile = folders.versionFolder + kPendingFile;
    if (!QFileInfo::exists(pendingFile))
        return r;
    const QString versionFile = folders.versionFolder + kVersionFile;
    try {
        const TXmlElement pending = parseXml(readDataFile(pendingFile), pendingFile);
        // Without a version file, a fresh "CurrentVersion" root is used, so the applied entries
        // start a new file.
        TXmlElement version{QStringLiteral("CurrentVersion"), {}, {}};
        if (QFileInfo::exists(versionFile))
            version = parseXml(readDataFile(versionFile), versionFile);

        const auto take = [&](const TXmlElement& u, TUpdateType type) {
            TPendingEntry entry;
            const QString why = checkEntry(u, folders, entry);
            if (!why.isEmpty()) {
                r.refused << why;
                return;
            }
            // The destination folder is made first; the bytes written are the ones checkEntry
            // hashed, not a second read of the source.
            try {
                QDir().mkpath(QFileInfo(entry.destination).absolutePath());
                writeFileAtomically(entry.destination, entry.bytes);
            } catch (const ETessaroError& e) {
                r.refused << e.message();
                return;
            }
            r.applied << entry.destination;
            const QString key = type == utHelp ? QStringLiteral("Language") : QStringLiteral("Name");
            TXmlElement* list = ensureChild(version, type == utHelp ? QStringLiteral("Helps") : QStringLiteral("Palettes"));
            bool matched = false;
            if (type == utHelp) {
                // The loop does not stop at the first match, so every help element of that
                // language gets the new Version and Subversion.
                for (TXmlElement& c : list->children)
                    if (c.text(key) == u.text(key)) {
                        c.set(QStringLiteral("Version"), u.text(QStringLiteral("Version")));
                        c.set(QStringLiteral("Subversion"), u.text(QStringLiteral("Subversion")));
                        matched = true;
                    }
            }
            // A palette never matches, so each applied palette adds a new element even when its
            // name is already listed.
            if (!matched) {
                TXmlElement added{type == utHelp ? QStringLiteral("Help") : QStringLiteral("Palette"), {}, {}};
                for (const QString& a : {key, QStringLiteral("Version"), QStringLiteral("Subversion")})
                    added.set(a, u.text(a));
                list->children.push_back(std::move(added));
            }
        };
        // Helps are applied before Palettes, and within each list the entries are taken in file
        // order.
        if (const TXmlElement* helps = pending.child(QStringLiteral("Helps")))
            for (const TXmlElement& u : helps->children)
                take(u, utHelp);
        if (const TXmlElement* palettes = pending.child(QStringLiteral("Palettes")))
            for (const TXmlElement& u : palettes->children)
                take(u, utPalette);

        // The version file is rewritten only when at least one entry was copied.
        if (!r.applied.isEmpty())
            writeFileAtomically(versionFile, xmlBytes(version));
    } catch (const ETessaroError& e) {
        r.error = e.message();
    }
    // Applied or refused, the list is done with; a damaged one would stop every start.
    QFile::remove(pendingFile);
    return r;
}

QString upgradeScript(const QString& installPath)
{
    // Surrounding slashes are normalised, so "/opt/tessaro/" gives "/opt/tessaro/upgrade.sh".
    return QDir::cleanPath(installPath) + QStringLiteral("/upgrade.sh");
}

} // namespace tessaro

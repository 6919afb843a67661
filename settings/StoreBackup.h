#pragma once

#include <QString>

#include <functional>

// Copies of the whole store, taken and put back while the program runs and
// other instances of it may be saving.
namespace settings {

// How many of the copies the program takes by itself are kept: the oldest
// go as new ones come.
inline constexpr int kSafetyCopiesKept = 5;

// Copies the whole store to path as it stands at one moment, with SQLite's
// online backup: a save by another instance is in the copy wholly or not at
// all. The copy holds the placed minutes' bytes too (in each minute's entry,
// as settings/Books.h says), so that it is whole on its own. The copy is
// made beside path and takes its name only once whole, so
// a file already at path is replaced only by a whole copy. Raises
// ERegistryException when the store cannot be read or the copy written (a
// full disk and a folder that cannot be written are named).
void backUpStore(const QString& path);

// Puts the copy at path in place of the store, all at once, once it is found
// to be a copy of the store (the store's own schema and nothing else, sound):
// else it raises ERegistryException and changes nothing. The copy is read
// once into a file of the program's own beside the store; that is what is
// checked and put in place, whatever becomes of path meanwhile. The store it
// replaces is kept first, as takeSafetyCopy keeps it; returns that file.
// Minutes' bytes the copy holds go back to their own files.
QString restoreStore(const QString& path);

// For tests: f runs in each restore once the copy has been read, before it
// is checked (an empty f: nothing).
void setCopyReadHook(std::function<void()> f);

// Removes what a copy or restore killed midway left beside the store (its
// file of the program's own, and that file's journal); one that another
// instance is still writing is left alone. Called at the program's start.
void removeLeftoverCopies();

// Keeps a copy of the store, as it stands, beside it, named with the date and
// time ("settings-2024-05-31-142530-127.db"), and only the last
// kSafetyCopiesKept of them. Returns the copy, or "" when there is no store
// yet.
QString takeSafetyCopy();

// The copies takeSafetyCopy keeps, oldest first.
QStringList safetyCopies();

}  // namespace settings

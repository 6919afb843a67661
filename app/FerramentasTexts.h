#pragma once

// The texts of the main window's "Ferramentas" menu: copying the store and
// putting a copy back.
namespace app::ferramentas {

inline constexpr char kBackupCaption[] = "Cópia de segurança";
inline constexpr char kRestoreCaption[] = "Repor cópia";
inline constexpr char kCopyFilter[] = "Cópias do Ortavel (*.db);;Todos os ficheiros (*)";
inline constexpr char kCopySuffix[] = "db";
// A QDate format: the copy's name proposed, with the day's date.
inline constexpr char kCopyFileName[] = "'ortavel-copia-'yyyy-MM-dd'.db'";
inline constexpr char kBackedUp[] = "As definições guardadas foram copiadas para %1.";
inline constexpr char kConfirmRestore[] =
    "As definições guardadas (empresas, textos dos termos, numeração e histórico) passam a ser "
    "as da cópia %1. As atuais ficam guardadas numa cópia ao lado delas. Repor a cópia?";
inline constexpr char kRestored[] =
    "A cópia foi reposta. As definições que substituiu ficaram em %1.";

}  // namespace app::ferramentas

#pragma once

// The messages of the settings store; %1 is a value name or the store's file.
namespace settings::messages {

inline constexpr char kFailedToGetData[] = "Failed to get data for '%1'";
inline constexpr char kInvalidDataType[] = "Invalid data type for '%1'";
inline constexpr char kFailedToSetData[] = "Failed to set data for '%1'";

inline constexpr char kStoreDamaged[] =
    "O ficheiro das definições guardadas (%1) está danificado e não pode ser lido. "
    "O Ortavel não o altera: mude-o de lugar ou apague-o para recomeçar com os textos "
    "originais";
inline constexpr char kStoreBusy[] =
    "O ficheiro das definições guardadas (%1) está a ser usado por outra instância do "
    "Ortavel. Tente de novo dentro de momentos";

}  // namespace settings::messages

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
    "O ficheiro das definições guardadas (%1) está a ser usado por outro programa (talvez "
    "outra instância do Ortavel). Tente de novo dentro de momentos";
// Asked before a save from a window whose saved values could not be read
// when it opened: saving would put what the window shows in their place.
inline constexpr char kReplaceUnread[] =
    "Não foi possível ler os valores guardados quando esta janela abriu. Quer substituí-los "
    "pelos que a janela mostra agora?";

}  // namespace settings::messages

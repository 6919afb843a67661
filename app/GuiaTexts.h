/*
 * Holds the caption and the whole text of the guide as two constants compiled into the program.
 * The main window converts both with QString::fromUtf8 and passes them to the help window, which
 * sets the text with setPlainText. The accents and « » must therefore stay UTF-8 in the source,
 * and any markup written here would show as typed.
 */
#pragma once

// The guide that "Ajuda" > "Guia" shows: what the program does beyond
// printing a term or a run of headed sheets.
namespace app::guia {

inline constexpr char kCaption[] = "Guia";
// Adjacent literals join with nothing between them, so a piece that breaks off inside a sentence
// ends with its own space, and a line ends only where \n is written. An empty line sets each
// section apart, and the section's title stands alone on the line after it. The menu and button
// names in quotes are plain text tied to no control, so renaming an item means changing it here
// too; the same goes for the behaviour described, such as when the last sheet is recorded.
inline constexpr char kText[] =
    "Guia do Ortavel\n"
    "\n"
    "Pré-visualizar\n"
    "Em cada janela de impressão, \"Ficheiro\" > \"Pré-visualizar\" mostra as folhas tal como "
    "vão sair da impressora predefinida, no papel dela, com a área que a impressora alcança a "
    "tracejado. Passe de folha com os botões ou com as teclas Page Up, Page Down, Home e End. "
    "\"Imprimir\" imprime as folhas mostradas.\n"
    "\n"
    "Guardar em PDF\n"
    "\"Ficheiro\" > \"Guardar em PDF...\" escreve as mesmas folhas num ficheiro PDF, uma página "
    "por folha. O ficheiro só substitui um outro do mesmo nome depois de escrito por inteiro: se "
    "o disco encher ou a pasta não deixar escrever, o ficheiro que lá estava fica como estava e "
    "o programa diz porquê.\n"
    "\n"
    "Empresas\n"
    "No Cabeçalho, \"Ficheiro\" > \"Empresas\" guarda a empresa que está nos campos, procura as "
    "empresas guardadas pelo nome ou pelo número de contribuinte e põe a escolhida nos campos "
    "(\"Usar\"). O número de contribuinte é verificado: um número inválido é assinalado, mas "
    "pode ser guardado e impresso.\n"
    "\n"
    "Preencher campos\n"
    "Nos termos, \"Ler (modelo actual)\" propõe um texto com campos entre « », e \"Preencher "
    "campos\" preenche-os com a empresa, o tipo de entidade, o órgão cujas atas o livro guarda, "
    "quem assina, o livro, o número de folhas, o local e a data escolhidos. Antes de imprimir ou "
    "de guardar em PDF um termo com campos por preencher, o programa diz quais são e pergunta se "
    "quer continuar.\n"
    "\n"
    "Numeração\n"
    "Quando o Cabeçalho imprime folhas numeradas de uma empresa, o programa regista, por "
    "empresa e por livro, a última folha impressa, e mostra-a por baixo do nome do livro. "
    "\"Continuar numeração\" começa a impressão seguinte na folha a seguir. Uma impressão nunca "
    "faz recuar esse registo: reimprimir uma folha estragada não o altera. Para o corrigir, use "
    "\"Corrigir...\" ao lado do registo, que diz o que muda antes de mudar.\n"
    "Se uma impressão numerada não chegar ao fim (cancelada, impressora recusada, serviço de "
    "impressão parado, janela fechada), o programa diz quantas folhas foram enviadas e pergunta "
    "qual foi a última que saiu bem impressa; é essa que fica registada. Se o ficheiro das "
    "definições estiver ocupado por outro programa, o registo fica pendente e é escrito logo "
    "que possível; a janela não fecha sem o escrever ou sem lhe perguntar.\n"
    "\"Histórico da numeração...\" lista as impressões numeradas do livro: quando, que folhas, "
    "quantas foram enviadas, como terminou e o que ficou registado, e as correções feitas.\n"
    "\n"
    "Cópia das definições\n"
    "Tudo o que o programa guarda está no ficheiro settings.db da pasta ~/.config/ortavel. "
    "Para o copiar em segurança, feche o programa e copie esse ficheiro.";

}  // namespace app::guia

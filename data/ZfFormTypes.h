#pragma once

// Status and kind of a record form, shared by the data layer (duplicate
// checks, query manager) and the form layer. The order of the values is part
// of the contract: the browse statuses are the range sfPrimeiro..sfUltimo.
enum TStatusForm
{
    sfInativo,
    sfFechando,
    sfPrimeiro,
    sfPesquisando,
    sfUltimo,
    sfNovo,
    sfAlterando,
    sfLimpo,
    sfInicializado,
    sfInserindoFilha,
    sfExcluindoFilha
};

enum TTipoForm
{
    tfCadastro,
    tfConsulta,
    tfBasico
};

// True for the statuses in which search results are shown.
constexpr bool EstadoDeNavegacao(TStatusForm status)
{
    return status >= sfPrimeiro && status <= sfUltimo;
}

#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Standard output through one buffer written in large blocks: the tool prints megabytes, and a
// write per field or per line would cost more than the work.
class TSaidaBufferizada
{
public:
    explicit TSaidaBufferizada(std::FILE* destino = stdout);
    TSaidaBufferizada(const TSaidaBufferizada&) = delete;
    TSaidaBufferizada& operator=(const TSaidaBufferizada&) = delete;
    ~TSaidaBufferizada();

    // Append to the text, then call Pronto() once the piece is whole.
    std::string& Texto() { return FTexto; }
    void Pronto()
    {
        if (FTexto.size() >= Bloco)
            Grava();
    }
    // Writes what is left; false when any write failed.
    bool Fecha();

private:
    static constexpr std::size_t Bloco = 1 << 20;
    void Grava();

    std::FILE* FDestino;
    std::string FTexto;
    bool FFalhou = false;
};

// JSON laid out as QJsonDocument::toJson(Indented) lays it out, written as it goes: four spaces a
// level, "name": value, members in the order given (callers give them sorted by name, the order
// QJsonObject keeps), UTF-8 as it stands with quotes, backslashes and control characters escaped.
class TEscritorJson
{
public:
    explicit TEscritorJson(TSaidaBufferizada& saida) : FSaida(saida), FTexto(saida.Texto()) {}

    // `nome` is empty for an element of a list and for the document itself; names are the
    // tool's own keys, written as they are (no character in them needs escaping).
    void AbreObjeto(std::string_view nome = {});
    void FechaObjeto();
    void AbreLista(std::string_view nome = {});
    void FechaLista();
    void Texto(std::string_view nome, std::string_view valor);
    void Inteiro(std::string_view nome, std::int64_t valor);
    void Nulo(std::string_view nome);
    // Decimal text with two decimals ("1234.56", "-0.05") of an amount in cents.
    void Centavos(std::string_view nome, std::int64_t centavos);

private:
    void Membro(std::string_view nome);
    void Fecha(char fim);
    void Aspas(std::string_view texto);

    TSaidaBufferizada& FSaida;
    std::string& FTexto;
    std::vector<char> FVazio; // per open level: nothing written in it yet
};

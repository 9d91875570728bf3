/*
 * TCobBanco owns exactly one TCobBancoClass and re-creates it whenever SetTipoCobranca gets a
 * different type. Every number, size, name and guidance setter writes straight into that object,
 * and the barcode and field builders are forwarded to it. Values set before a change of type are
 * therefore lost with the old object, so the type must be set first. Only FLocalPagamento is
 * stored in TCobBanco itself and outlives the change.
 */
#pragma once

#include "collection/CobBancoClass.h"
#include "collection/CobTipos.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Only references to these types appear here, so forward declarations are enough.
class TCobBoleto;
class TCobTitulo;

// The bank of a collection: holds exactly one layout class, chosen by TipoCobranca, and forwards
// the bank's values and operations to it.
class TCobBanco
{
public:
    // Keeps a reference to owner, which must outlive this object.
    explicit TCobBanco(TCobBoleto& owner);
    ~TCobBanco();
    TCobBanco(const TCobBanco&) = delete;
    TCobBanco& operator=(const TCobBanco&) = delete;

    TCobBoleto& Boleto() const { return FOwner; }
    // The returned reference is valid only until the next SetTipoCobranca with a different type.
    TCobBancoClass& BancoClass() const { return *FBancoClass; }

    TCobTipoCobranca TipoCobranca() const { return FTipoCobranca; }
    // Replaces the layout class when the bank changes; the same value does nothing.
    void SetTipoCobranca(TCobTipoCobranca tipo);

    // The bank's place of payment unless one was set (trailing blanks removed).
    std::string LocalPagamento() const;
    void SetLocalPagamento(std::string_view texto);

    // These accessors read and write the current layout object. For example, SetNumero followed by
    // SetTipoCobranca(cobCaixaEconomica) ends with Numero 104, set by the new class's constructor.
    int Numero() const { return FBancoClass->Numero; }
    void SetNumero(int v) { FBancoClass->Numero = v; }
    int Digito() const { return FBancoClass->Digito; }
    void SetDigito(int v) { FBancoClass->Digito = v; }
    const std::string& Nome() const { return FBancoClass->Nome; }
    void SetNome(std::string v) { FBancoClass->Nome = std::move(v); }
    int TamanhoMaximoNossoNum() const { return FBancoClass->TamanhoMaximoNossoNum; }
    void SetTamanhoMaximoNossoNum(int v) { FBancoClass->TamanhoMaximoNossoNum = v; }
    int LayoutVersaoArquivo() const { return FBancoClass->LayoutVersaoArquivo; }
    void SetLayoutVersaoArquivo(int v) { FBancoClass->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return FBancoClass->LayoutVersaoLote; }
    void SetLayoutVersaoLote(int v) { FBancoClass->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return FBancoClass->CasasDecimaisMoraJuros; }
    void SetCasasDecimaisMoraJuros(int v) { FBancoClass->CasasDecimaisMoraJuros = v; }
    const std::vector<std::string>& OrientacoesBanco() const
    {
        return FBancoClass->OrientacoesBanco;
    }
    void SetOrientacoesBanco(std::vector<std::string> v)
    {
        FBancoClass->OrientacoesBanco = std::move(v);
    }
    int TamanhoAgencia() const { return FBancoClass->TamanhoAgencia; }
    void SetTamanhoAgencia(int v) { FBancoClass->TamanhoAgencia = v; }
    int TamanhoCarteira() const { return FBancoClass->TamanhoCarteira; }
    void SetTamanhoCarteira(int v) { FBancoClass->TamanhoCarteira = v; }
    int TamanhoConta() const { return FBancoClass->TamanhoConta; }
    void SetTamanhoConta(int v) { FBancoClass->TamanhoConta = v; }
    int NumeroCorrespondente() const { return FBancoClass->NumeroCorrespondente; }
    void SetNumeroCorrespondente(int v) { FBancoClass->NumeroCorrespondente = v; }

    // Printed and barcode numbers of a title (see TCobBancoClass).
    std::string MontarCodigoBarras(const TCobTitulo& t)
    {
        // Each builder runs on the layout class that is current at the time of the call.
        return FBancoClass->MontarCodigoBarras(t);
    }
    std::string MontarLinhaDigitavel(std::string_view codigoBarras, const TCobTitulo& t)
    {
        return FBancoClass->MontarLinhaDigitavel(codigoBarras, t);
    }
    std::string MontarCampoNossoNumero(const TCobTitulo& t)
    {
        return FBancoClass->MontarCampoNossoNumero(t);
    }
    std::string MontarCampoCodigoCedente(const TCobTitulo& t)
    {
        return FBancoClass->MontarCampoCodigoCedente(t);
    }
    std::string MontarCampoCarteira(const TCobTitulo& t)
    {
        return FBancoClass->MontarCampoCarteira(t);
    }
    std::string CalcularDigitoVerificador(const TCobTitulo& t)
    {
        return FBancoClass->CalcularDigitoVerificador(t);
    }

private:
    // A non-owning reference to the boleto; it is exposed through Boleto().
    TCobBoleto& FOwner;
    TCobTipoCobranca FTipoCobranca = cobNenhum;
    // Never null: the constructor and SetTipoCobranca always assign a newly made object.
    std::unique_ptr<TCobBancoClass> FBancoClass;
    // Empty means "use the bank's default"; see LocalPagamento().
    std::string FLocalPagamento;
};

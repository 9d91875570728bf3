#pragma once

#include "collection/CobArquivo.h"

#include <string>
#include <vector>

class TCobBancoClass;
class TCobBoleto;
class TCobTitulo;

// A remittance file written title by title, in the batch's LayoutRemessa: the header when it
// starts, each title's records as it is added (Windows-1252, CR LF after every record), the
// trailers and the final name at Concluir. TCobBoleto::GerarRemessa writes the titles of its
// list through it; a caller that reads titles one at a time may free each once added, so memory
// does not grow with the batch. Raises ECobException; nothing is left under the file's name
// unless Concluir succeeds.
class TCobRemessaEmGravacao
{
public:
    // Checks the beneficiary, makes the folder and writes the header.
    TCobRemessaEmGravacao(TCobBoleto& boleto, int numeroRemessa);

    // Writes the title's records; false when MotivoForaDaRemessa refuses the title (then listed
    // in the collection's TitulosForaDaRemessa and left out of the file).
    bool Acrescentar(TCobTitulo& titulo);
    // Writes the trailers and gives the file its name; returns its full path. Raises when no title
    // went into the file, naming why each one was left out.
    std::string Concluir();

private:
    void GravarNovosRegistros();

    TCobBoleto& FBoleto;
    TCobBancoClass& FBanco;
    std::string FCaminho;
    TCobArquivoEmGravacao FArquivo;
    // Every record made so far: the layouts number and count them by their place in the list.
    // Once written, a record's text is freed and only its place stays.
    std::vector<std::string> FRegistros;
    std::size_t FGravados = 0;
    std::size_t FOferecidos = 0; // titles handed to Acrescentar
    std::size_t FTitulos = 0;    // titles written
    std::string FBytes;          // converted records waiting to be written
};

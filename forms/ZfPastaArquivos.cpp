/*
 * Picks where save dialogs start: a folder remembered for the run, else the documents location,
 * else home. The folder of each file the user chooses is remembered.
 */
#include "forms/ZfPastaArquivos.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& UltimaPasta()
{
    static QString pasta;
    return pasta;
}

} // namespace

QString fuPastaParaSalvar()
{
    // The remembered folder is used only while it still exists as a directory.
    if (!UltimaPasta().isEmpty() && QFileInfo(UltimaPasta()).isDir())
        return UltimaPasta();
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documentos.isEmpty() && QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

void LembraPastaSalva(const QString& arquivo)
{
    // A cancelled dialog gives an empty name, which leaves the remembered folder unchanged.
    if (!arquivo.isEmpty())
        UltimaPasta() = QFileInfo(arquivo).absolutePath();
}

QString fuEscolheArquivoParaSalvar(QWidget* dono, const QString& titulo, const QString& nome,
                                   const QString& filtro)
{
    const QString arquivo = QFileDialog::getSaveFileName(
        dono, titulo, QDir(fuPastaParaSalvar()).filePath(nome), filtro);
    LembraPastaSalva(arquivo);
    return arquivo;
}

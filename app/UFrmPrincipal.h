#pragma once

#include <QMainWindow>
#include <QStyle>

#include <functional>

class QLabel;
class QMdiArea;
class QTabWidget;
class QToolButton;

// The main window: a multi-document window whose tabbed button bar opens every
// screen of the program as a child window and the reports as previews.
class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrmPrincipal(QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    // Skin, update check, connection and login; false when the program must end.
    bool Inicializa();
    // Once shown: the screens the signed-in user chose to find open (the panel).
    void AbreTelasDeEntrada();

    QMdiArea* AreaMDI() const { return m_mdi; }
    QTabWidget* PcMDI() const { return m_pcMDI; }
    QString TextoVersao() const;
    // "Usuário: <name>    Empresa: <company>" once signed in.
    QString TextoUsuario() const;
    // The skin settings in force after Inicializa (folder and skin name).
    QString SkinDirectory() const { return m_skinDirectory; }
    QString SkinName() const { return m_skinName; }

    // Finds the open child window of the screen or opens the registered one.
    QWidget* AbreFormularioPorNome(const QString& nome, bool mostrarComoFilha);
    // Opens a new instance of a registered screen as a child window.
    QWidget* AbreTelaFilha(const QString& nome);
    void AbreFormCliente(int idCliente);

private:
    void MontaBotoes();
    QWidget* NovaAba(const QString& nome, const QString& titulo);
    QToolButton* Botao(QWidget* aba, const QString& nome, const QString& titulo,
                       QStyle::StandardPixmap icone, bool visivel, std::function<void()> acao);
    void AplicaSkin();
    void MostraUsuario();
    QWidget* MostraFilha(QWidget* tela);

    QTabWidget* m_pcMDI;
    QMdiArea* m_mdi;
    QLabel* m_versao;
    QLabel* m_usuario;
    QString m_skinDirectory;
    QString m_skinName;
};

extern TFrmPrincipal* FrmPrincipal;

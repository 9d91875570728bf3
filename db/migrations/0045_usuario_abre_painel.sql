-- Painel aberto ao entrar, por usuário
-- '1': the receivables panel ("Painel") opens by itself when the user signs in, on any
-- workstation; the user ticks it on the panel.
ALTER TABLE USUARIO
  ADD COLUMN IF NOT EXISTS ABRE_PAINEL CHAR(1) NOT NULL DEFAULT '0';

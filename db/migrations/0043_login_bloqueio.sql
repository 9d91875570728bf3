-- Tentativas de acesso com senha errada, por login
-- The wrong passwords of a login since FALHAS_DESDE (the first of the current
-- window of 15 minutes) and, after 5 of them, the moment until which the
-- login is refused (BLOQUEADO_ATE). Kept in the database so that every
-- workstation counts the same attempts.
CREATE TABLE IF NOT EXISTS LOGIN_BLOQUEIO (
  LOGIN VARCHAR(120) NOT NULL PRIMARY KEY,
  FALHAS INT NOT NULL DEFAULT 0,
  FALHAS_DESDE DATETIME,
  BLOQUEADO_ATE DATETIME
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

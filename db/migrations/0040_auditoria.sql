-- Auditoria das operações de dinheiro e de boletos
-- One row per operation that moves money or a boleto, written in the same
-- transaction as the change: who (user, login, company, workstation), when
-- (the server's clock), what (operation, lot, installment, boleto) and the
-- values before and after. Rows are only ever added: the triggers of the next
-- changes refuse to alter or delete them, and the program's database user is
-- granted only SELECT and INSERT on this table.
CREATE TABLE IF NOT EXISTS AUDITORIA (
  ID BIGINT AUTO_INCREMENT PRIMARY KEY,
  DATA_HORA DATETIME NOT NULL,
  ID_USUARIO INT,
  LOGIN VARCHAR(120),
  ID_EMPRESA INT,
  ESTACAO VARCHAR(120),
  OPERACAO VARCHAR(60) NOT NULL,
  ID_LOTE INT,
  ID_TITULO INT,
  ID_BOLETO INT,
  VALOR_ANTERIOR TEXT,
  VALOR_NOVO TEXT,
  KEY IX_AUDITORIA_DATA (ID_EMPRESA, DATA_HORA),
  KEY IX_AUDITORIA_LOTE (ID_LOTE, DATA_HORA),
  KEY IX_AUDITORIA_LOGIN (LOGIN, DATA_HORA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Histórico dos reajustes anuais dos lotes
-- One row per readjustment of a lot: the index, the reference month and the
-- window of twelve months before it, the accumulated factor and the one
-- applied (1 when a negative accumulation is not allowed), the sums of the
-- changed installments and the lot's total before and after, who and when.
-- An undone readjustment stays, marked DESFEITO '1'.
CREATE TABLE IF NOT EXISTS REAJUSTE (
  ID INT AUTO_INCREMENT PRIMARY KEY,
  ID_EMPRESA INT NOT NULL,
  ID_LOTE INT NOT NULL,
  INDICE VARCHAR(10) NOT NULL,
  MES_REFERENCIA DATE NOT NULL,
  MES_INICIAL DATE NOT NULL,
  MES_FINAL DATE NOT NULL,
  FATOR_ACUMULADO DECIMAL(14,6) NOT NULL,
  FATOR DECIMAL(14,6) NOT NULL,
  VALOR_ANTES DOUBLE NOT NULL,
  VALOR_DEPOIS DOUBLE NOT NULL,
  TOTAL_LOTE_ANTES DOUBLE,
  TOTAL_LOTE_DEPOIS DOUBLE,
  DATA_REAJUSTE DATETIME NOT NULL,
  USUARIO INT,
  DESFEITO CHAR(1) NOT NULL DEFAULT '0',
  DATA_DESFEITO DATETIME,
  USUARIO_DESFEITO INT,
  KEY IX_REAJUSTE_LOTE (ID_LOTE, INDICE, MES_REFERENCIA),
  KEY IX_REAJUSTE_EMPRESA (ID_EMPRESA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

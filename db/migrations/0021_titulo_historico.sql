-- Histórico das alterações das parcelas
-- One row per change of an installment (OPERACAO 'A') and per deletion ('E'),
-- holding the row as it was before, stamped with the server's clock
-- (DATA_ALTERACAO): the plan of a lot as it stood on any past day. Written by
-- the triggers of TITULO, so every path that changes an installment leaves
-- its trace. DATA_CADASTRO is the installment's own, kept for deleted ones.
CREATE TABLE IF NOT EXISTS TITULO_HISTORICO (
  ID BIGINT AUTO_INCREMENT PRIMARY KEY,
  ID_TITULO INT NOT NULL,
  ID_LOTE INT,
  ID_EMPRESA INT,
  OPERACAO CHAR(1) NOT NULL,
  DATA_ALTERACAO DATETIME NOT NULL,
  PARCELA INT,
  ID_CLIENTE INT,
  ID_TITULO_SITUACAO INT,
  DATA_VENCIMENTO DATETIME,
  DATA_BAIXA DATETIME,
  DATA_CANCELAMENTO DATETIME,
  VALOR_TITULO DOUBLE,
  VALOR_PAGO DOUBLE,
  ID_TITULO_NEGOCIACAO INT,
  DATA_CADASTRO DATETIME,
  KEY IX_TITULO_HISTORICO_LOTE (ID_LOTE, DATA_ALTERACAO),
  KEY IX_TITULO_HISTORICO_TITULO (ID_TITULO, DATA_ALTERACAO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

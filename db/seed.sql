-- glebrano installation data: code tables, states, report catalogue.
-- Loaded after db/schema.sql. Safe to load again: existing rows are kept.

SET NAMES utf8mb4;

-- Installment situations. 1 and 2 are written by the program, CANCELADO is
-- recognised by its description. The payment report counts 2 and 5 as paid,
-- 1, 3 and 4 as still to pay.
INSERT IGNORE INTO TITULO_SITUACAO (ID, DESCRICAO, INDICA_BAIXA, INDICA_NEGOCIACAO, INDICA_ABERTO) VALUES
  (1, 'EM ABERTO', '0', '0', '1'),
  (2, 'PAGO', '1', '0', '0'),
  (3, 'CANCELADO', '0', '0', '0'),
  (4, 'NEGOCIADO', '0', '1', '1'),
  (5, 'PAGO MANUALMENTE', '1', '0', '0');

INSERT IGNORE INTO BOLETO_SITUACAO (ID, DESCRICAO, INDICA_BAIXA) VALUES
  (1, 'EM ABERTO', '0'),
  (2, 'PAGO', '1'),
  (3, 'CANCELADO', '0'),
  (4, 'BAIXADO PELO BANCO', '1');

-- Lots: 2 (the default of a new lot) and 3 need a client.
INSERT IGNORE INTO SITUACAO_LOTE (ID, DESCRICAO, FINALIZADO) VALUES
  (1, 'DISPONÍVEL', '0'),
  (2, 'VENDIDO', '0'),
  (3, 'QUITADO', '1');

-- BOLETO '1' marks the means collected by boleto, the only ones matched by
-- return files. New installments take 1.
INSERT IGNORE INTO MEIO_PAGAMENTO (ID, DESCRICAO, BOLETO) VALUES
  (1, 'BOLETO BANCÁRIO', '1'),
  (2, 'DINHEIRO', '0'),
  (3, 'TRANSFERÊNCIA BANCÁRIA', '0');

-- The 27 federal units, coded in alphabetical order of their abbreviation.
INSERT IGNORE INTO CEP_UF (CODIGO_CEP_UF, UF) VALUES
  (1, 'AC'), (2, 'AL'), (3, 'AM'), (4, 'AP'), (5, 'BA'), (6, 'CE'), (7, 'DF'),
  (8, 'ES'), (9, 'GO'), (10, 'MA'), (11, 'MG'), (12, 'MS'), (13, 'MT'), (14, 'PA'),
  (15, 'PB'), (16, 'PE'), (17, 'PI'), (18, 'PR'), (19, 'RJ'), (20, 'RN'), (21, 'RO'),
  (22, 'RR'), (23, 'RS'), (24, 'SC'), (25, 'SE'), (26, 'SP'), (27, 'TO');

-- Reports offered by the print dialog of each screen. FORMULARIO.NOME is the
-- screen's name, RELATORIO.NOME the report's registered name.
INSERT IGNORE INTO FORMULARIO (ID_FORMULARIO, NOME, TITULO) VALUES
  (1, 'FrmLote', 'Lotes'),
  (2, 'FrmCliente', 'Clientes'),
  (3, 'ConTitulos', 'Consulta de Títulos');

INSERT IGNORE INTO RELATORIO (ID_RELATORIO, ID_FORMULARIO, TITULO, NOME) VALUES
  (1, 1, 'Relatório de Lotes', 'RelLotes'),
  (2, 1, 'Resumo Financeiro', 'RelTituloSintetico'),
  (3, 1, 'Relatório de Pagamento', 'RelTituloTransferencia'),
  (4, 1, 'Titulos Vencidos', 'RelTituloEmAberto'),
  (5, 3, 'Titulos Vencidos', 'RelTituloEmAberto'),
  (6, 3, 'Resumo Financeiro', 'RelTituloSintetico');

-- Establishment named in report page headers.
INSERT IGNORE INTO ESTABELECIMENTOS (ID_ESTABELECIMENTO, ESTABELECIMENTO, CIDADE, LOGOMARCA, ESTABELECIMENTO_ATUAL) VALUES
  (1, 'glebrano', NULL, NULL, '1');

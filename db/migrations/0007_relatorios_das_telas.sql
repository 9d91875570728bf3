-- Reports of the print dialog printing the screens' own data: the client
-- list on the client screen and the lot sheet with its installments on the
-- lot screen. Safe to load again: existing rows are kept.
INSERT IGNORE INTO RELATORIO (ID_RELATORIO, ID_FORMULARIO, TITULO, NOME) VALUES
  (7, 2, 'Relação de Clientes', 'RelClientes'),
  (8, 1, 'Ficha do Lote com Parcelas', 'RelFichaLote');

-- Auditoria: registros não podem ser alterados
-- Whatever the grants of the user connected, an audit row never changes.
CREATE TRIGGER IF NOT EXISTS TG_AUDITORIA_SEM_ALTERACAO BEFORE UPDATE ON AUDITORIA FOR EACH ROW
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Registros de auditoria não podem ser alterados.';

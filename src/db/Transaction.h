#pragma once
// A transaction for a scope: started when made, rolled back however the scope is left unless Commit
// succeeded first.
class TDBConnection;

class TTransaction {
 public:
  // Raises ESQLError with the driver's reason when the transaction cannot start.
  explicit TTransaction(TDBConnection& connection);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  // Raises ESQLError with the driver's reason; the transaction is then rolled back at the scope's end.
  void Commit();

 private:
  TDBConnection& connection_;
  bool committed_ = false;
};

/* A TCP server and client and a UDP pair talking on 127.0.0.1; the TCP port
   is given on the command line. */
#include "program_log.h"

void qnmain(void) {
  int32_t port = _qnStrToInt(fcommandline());
  int32_t server = fcreatetcpserver(port);
  logInt("server ", server != 0);
  /* No client has connected yet, so accepting returns 0 instead of waiting. */
  logInt("accept none ", faccepttcpstream(server));
  int32_t client = fopentcpstream(S("127.0.0.1"), port, 0);
  logInt("client ", client != 0);
  ftcptimeouts(2000, 2000);
  int32_t conn = faccepttcpstream(server);
  logInt("accepted ", conn != 0);
  logText("remote ", fdottedip(ftcpstreamip(conn)));
  /* A client stream's port is the remote one, which here is the server's port. */
  logInt("client port is the server's ", ftcpstreamport(client) == port);

  fwriteline(client, S("hello"));
  logText("line ", freadline(conn));
  fwriteint(conn, 42);
  logInt("int ", freadint(client));

  /* With a short read timeout and nothing sent, the read gives 0 and eof then reports -1, which
     differs from the 1 that a closed peer gives. */
  ftcptimeouts(100, 0);
  logInt("timed out read ", freadbyte(client));
  logInt("eof after timeout ", feof(client));

  ftcptimeouts(2000, 2000);
  int32_t client2 = fopentcpstream(S("127.0.0.1"), port, 0);
  int32_t conn2 = faccepttcpstream(server);
  fwritebyte(client2, 7);
  /* The byte sent before the close still arrives; after it, a read gives 0 and eof gives 1. */
  fclosetcpstream(client2);
  logInt("before close ", freadbyte(conn2));
  logInt("read after close ", freadbyte(conn2));
  logInt("eof after close ", feof(conn2));

  int32_t a = fcreateudpstream(0), b = fcreateudpstream(0);
  fwritestring(a, S("ping"));
  fsendudpmsg(a, 0x7F000001, fudpstreamport(b));
  fudptimeouts(2000);
  logText("udp from ", fdottedip(frecvudpmsg(b)));
  logInt("udp avail ", freadavail(b));
  logText("udp text ", freadstring(b));
  logInt("udp port is the sender's ", fudpmsgport(b) == fudpstreamport(a));
  logInt("udp eof ", feof(b));

  logInt("hosts ", fcounthostips(S("127.0.0.1")));
  logText("host ", fdottedip(fhostip(1)));

  /* Closing the server closes the stream it accepted. */
  fclosetcpserver(server);
  /* The accepted stream no longer exists, so this call ends the run with "TCP Stream does not
     exist" and the next line never logs. */
  fclosetcpstream(conn);
  fdebuglog(S("not reached"));
}

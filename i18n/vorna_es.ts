<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>Formato de salida de este álbum</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Ocultar detalles</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Mostrar detalles</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>Quitar álbum</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>Quitar CD</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>Quitar extra</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>Quitar pista</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>ACERCA DE</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Añadir contenido para descargar</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>Selecciona uno</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Añadir a la cola</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>EXAMINAR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Vaciar la cola</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pausar descarga</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Quitar descargas completadas</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Reanudar descarga</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Iniciar descarga</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, Francia</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Derechos de autor</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>Hay una nueva versión de la aplicación. Para disfrutar de las novedades, haz clic en «OK» y espera a que la aplicación se reinicie.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>¡Nueva actualización disponible!</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>Si quitas este álbum, no se descargará junto con el resto de álbumes que has seleccionado.</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>¿Quieres quitar el álbum?</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Error de descarga</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>No se han podido descargar los datos del producto</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>No se puede conectar con el servidor. Comprueba tu conexión a internet y vuelve a intentarlo.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Error de conexión</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>No se puede escribir en la carpeta de descarga elegida. Elige otra carpeta.</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Carpeta sin permiso de escritura</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Elige el formato</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Elige un formato de audio para continuar</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>Calidad CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Sin pérdida</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Con pérdida</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Gestiona el contenido de tus descargas</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gestiona tus descargas y sigue su progreso</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Cola de descargas</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Vuelve a nuestra tienda o a nuestra aplicación para elegir contenido que descargar.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Tu cola de descargas está vacía.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Carpeta de descarga</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Aviso legal de Vorna</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/es/aviso-legal</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>No hay suficiente espacio en disco para esta descarga.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Título del álbum</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>APLICACIÓN E INTERFAZ</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Nombre del artista</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Selecciona el formato de audio que prefieres para tus descargas</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Formato de audio predeterminado</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Oscuro</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Descargas</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Descargas simultáneas</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>DESCARGAS</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Elige si quieres descargar extras como libretos, vídeos, etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Descargar los extras del álbum</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Elige el idioma de la interfaz</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>RED</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>Servidor</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>Usuario</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Abrir Vorna Downloader automáticamente al iniciar sesión en el ordenador</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Abrir automáticamente</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>Solo hace falta si tu proxy pide un nombre de usuario y una contraseña</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>Acceso al proxy</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>Introduce el nombre del servidor proxy</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>Introduce un puerto entre 1 y 65535</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>Tipo, dirección y puerto de tu servidor proxy</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>Usar un proxy</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Envía todas las conexiones de Downloader a través de un servidor proxy. Si está desactivado, se usa la configuración de proxy de tu sistema.</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Elige si quieres descargar las portadas de los álbumes como archivos independientes</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Descargar las portadas como archivos independientes</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Elige cuántas descargas pueden realizarse a la vez</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>N.º de descargas simultáneas</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Selecciona tu carpeta de descarga preferida</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Ubicación de almacenamiento</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Elige el tema de la interfaz</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>Número de disco</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Número de pista</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Título de la pista</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Versión de la pista</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>Obra</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Estamos analizando y preparando tu solicitud. Espera un momento, por favor.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Sincronizando datos…</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Cancelado</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Descargado</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Descargando</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>Error</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En curso</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En pausa</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En cola</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Listo</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Elige el formato y la carpeta de destino y, después, añade tus descargas a la cola.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>productos añadidos</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Número de versión</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Versión</translation>
    </message>
</context>
</TS>
